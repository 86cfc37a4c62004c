// Hairstyle file names against a plain reading of the rule: decimal digits
// without a leading zero for 1 .. 2^31-1, then ".gif" in any ASCII letter
// case; anything else is no hairstyle (0). Input: a mode byte (bit 0: Latin-1
// rather than UTF-8), then the name.
#include "FuzzSupport.h"

#include "core/HairstyleLibrary.h"

#include <string>

namespace {
qint32 reference(const QString& name) {
    const std::u16string s(reinterpret_cast<const char16_t*>(name.utf16()), size_t(name.size()));
    if (s.size() < 5)
        return 0;
    const std::u16string ext = s.substr(s.size() - 4);
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    };
    if (ext[0] != u'.' || lower(ext[1]) != u'g' || lower(ext[2]) != u'i' || lower(ext[3]) != u'f')
        return 0;
    const std::u16string digits = s.substr(0, s.size() - 4);
    if (digits[0] == u'0' || digits.size() > 10)
        return 0;
    long long v = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return 0;
        v = v * 10 + (c - u'0');
    }
    return v <= 0x7FFFFFFF ? qint32(v) : 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const char* body = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const QString name = (data[0] & 1) ? QString::fromLatin1(body, length) : QString::fromUtf8(body, length);
    const qint32 number = HairstyleLibrary::NumberOfFileName(name);
    Fuzz::Check(number == reference(name), "the same number as the plain reading");
    if (number > 0)
        Fuzz::Check(HairstyleLibrary::NumberOfFileName(QString::number(number) + QStringLiteral(".GIF")) ==
                        number,
                    "the canonical name gives the same number");
    return 0;
}
