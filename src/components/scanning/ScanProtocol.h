#pragma once

// The messages between the program and velmora-scan-helper, the small program
// that runs SANE in a process of its own (SANE backends may hang or crash, and
// take their process with them).
//
// The program starts the helper with its standard input and output on one
// local socket:
//   velmora-scan-helper list
//   velmora-scan-helper options DEVICE
//   velmora-scan-helper scan DEVICE MODE DPI LEFT TOP RIGHT BOTTOM
// An empty DEVICE is the first found; an empty MODE, DPI 0 and empty corners
// keep the device's own. The corners of the scan area are in thousandths of a
// millimetre, from the top left corner of the bed.
// The helper answers with framed messages on its standard output; the program
// may send one byte, kCancel, on the helper's standard input, and the end of
// that input means the same.
//
// A message is a 5-byte header, its type and the length of its payload as an
// unsigned 32-bit little-endian number, then the payload. Numbers in payloads
// are 32-bit little-endian; a text is its length as a 16-bit little-endian
// number and that many bytes of UTF-8.
//
// list: Devices, or Failure.
// options: Devices; when that list is empty, nothing more. Then Options, Done.
// scan: Devices; when that list is empty, nothing more. Then Options (the
// values the device took), and per frame (one, or three colour passes)
// Parameters, Rows..., FrameEnd; then Done. A Failure may stand anywhere and
// ends the stream.
//
// Only the helper includes SANE's headers; the numbers below are SANE's own.
#include <cstdint>

namespace ScanProtocol {

inline constexpr char kHelperName[] = "velmora-scan-helper";

enum class Type : std::uint8_t {
    Devices = 'L',    // count, then per device four texts: name, vendor, model, type
    Parameters = 'P', // six numbers: format, last frame, bytes per line, pixels per line, lines, depth
    Rows = 'R',       // one or more whole rows of the current frame
    FrameEnd = 'F',   // empty: the current frame is complete
    Done = 'Z',       // empty: every frame has been sent
    Failure = 'E',    // stage, SANE status, text: SANE's words for the status
    Options = 'O',    // per option of ScanOptions::kNames, see below
};

// An option in an Options message: state, text (0 or 1), integer (0 or 1),
// unit, constraint; then for a string option its value and, for a list, the
// count and the texts; for a number option its value and, for a range, min,
// max and step, for a list the count and the numbers. Numbers of options are
// in thousandths (milli-dpi, micrometres).

// Where a Failure happened.
// Setting: the device refused an allowed value; the text names the option.
enum class Stage : std::int32_t { Init = 1, List = 2, Open = 3, Scan = 4, Setting = 5 };

inline constexpr std::int32_t kStatusCancelled = 2; // SANE_STATUS_CANCELLED

// SANE_Frame values.
enum Format : std::int32_t { Gray = 0, Rgb = 1, Red = 2, Green = 3, Blue = 4 };

inline constexpr char kCancel = 'C';

inline constexpr unsigned kHeaderSize = 5;
inline constexpr std::uint32_t kParametersSize = 6 * 4;
inline constexpr std::uint16_t kMaxText = 1024;
inline constexpr std::uint32_t kMaxDevices = 256;
inline constexpr std::uint32_t kMaxDevicesSize = 4 + kMaxDevices * 4 * (2 + kMaxText);
inline constexpr std::uint32_t kMaxFailureSize = 4 + 4 + 2 + kMaxText;
inline constexpr std::uint32_t kMaxRowsSize = 4 * 1024 * 1024;
inline constexpr std::uint32_t kMaxOptionsSize = 4 * 1024 * 1024;
// So that a Rows message can always hold one row.
inline constexpr std::int32_t kMaxBytesPerLine = std::int32_t(kMaxRowsSize);

// The largest payload a message of that type may have; a known type is
// reported through *known.
inline std::uint32_t maxPayload(std::uint8_t type, bool* known) {
    *known = true;
    switch (Type(type)) {
    case Type::Devices:
        return kMaxDevicesSize;
    case Type::Parameters:
        return kParametersSize;
    case Type::Rows:
        return kMaxRowsSize;
    case Type::FrameEnd:
    case Type::Done:
        return 0;
    case Type::Failure:
        return kMaxFailureSize;
    case Type::Options:
        return kMaxOptionsSize;
    }
    *known = false;
    return 0;
}

// An option's number in thousandths, as it travels; clamped to what fits.
inline std::int32_t toMilli(double value) {
    const double milli = value * 1000.0;
    if (!(milli > -2147483000.0))
        return -2147483000;
    if (milli > 2147483000.0)
        return 2147483000;
    return static_cast<std::int32_t>(milli < 0 ? milli - 0.5 : milli + 0.5);
}
inline double fromMilli(std::int32_t milli) {
    return milli / 1000.0;
}

inline void putU32(unsigned char* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint32_t getU32(const unsigned char* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
           std::uint32_t(in[3]) << 24;
}

inline std::uint16_t getU16(const unsigned char* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}

} // namespace ScanProtocol
