#include "components/StoredText.h"

#include <QByteArray>
#include <array>

// A rolling XOR keeps the texts out of plain sight in the program file; it is
// not meant as protection.
QString DecipherText(std::span<const std::uint8_t> enciphered, std::uint16_t key) {
    QByteArray plain;
    plain.reserve(qsizetype(enciphered.size()));
    for (std::uint8_t b : enciphered) {
        plain.append(char(b ^ (key >> 8)));
        key = std::uint16_t((b + key) * 52845u + 22719u);
    }
    return QString::fromUtf8(plain);
}

namespace StoredText {
namespace {
constexpr std::uint16_t kKey = 0x5A3C;
constexpr std::array<std::uint8_t, 7> kPrefix{0x0C, 0xDC, 0xFD, 0xE4, 0x97, 0xF7, 0x86};
constexpr std::array<std::uint8_t, 21> kSuffix{0x7A, 0x41, 0xCE, 0x73, 0x39, 0xEF, 0x43,
                                               0x94, 0x3B, 0x75, 0x8B, 0x3F, 0x12, 0xDA,
                                               0xF9, 0xF2, 0x83, 0x2E, 0x48, 0x2C, 0x8A};
} // namespace

QString CaptionPrefix() {
    return DecipherText(kPrefix, kKey);
}
QString CaptionSuffix() {
    return DecipherText(kSuffix, kKey);
}
} // namespace StoredText
