// The decoder of the message a second copy of the program sends the running
// one, on any bytes: it never fails; a complete frame holds only absolute
// paths within the limits, and encoding them again gives the same bytes.
#include "FuzzSupport.h"

#include "components/platform/SingleInstance.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const Handover::Decoded decoded = Handover::Decode(bytes);
    if (decoded.status != Handover::Status::Complete) {
        Fuzz::Check(decoded.paths.isEmpty(), "no paths from a frame that is not whole");
        return 0;
    }
    Fuzz::Check(decoded.paths.size() <= Handover::MaxFiles, "at most the file limit");
    for (const QString& path : decoded.paths) {
        Fuzz::Check(QDir::isAbsolutePath(path), "only absolute paths");
        Fuzz::Check(!path.contains(QChar(0)), "no zero characters in a path");
    }
    Fuzz::Check(bytes.size() <= Handover::HeaderBytes + Handover::MaxPayloadBytes, "within the size limit");
    Fuzz::Check(Handover::Encode(decoded.paths) == bytes, "encoding the paths again gives the frame");
    return 0;
}
