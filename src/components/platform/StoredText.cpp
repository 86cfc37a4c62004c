/*
 * Keeps the window caption's parts and the about box's texts as enciphered byte arrays and
 * deciphers one on every call, caching nothing. The caption texts share one key and the about
 * texts another. Each array is deciphered from its first byte with its own starting key, because
 * each byte's key depends on all the bytes before it.
 */
#include "components/platform/StoredText.h"

#include <QByteArray>
#include <array>

// A rolling XOR keeps the texts out of plain sight in the program file; it is
// not meant as protection.
QString DecipherText(std::span<const std::uint8_t> enciphered, std::uint16_t key) {
    QByteArray plain;
    plain.reserve(qsizetype(enciphered.size()));
    for (std::uint8_t b : enciphered) {
        // The output byte is the input byte XORed with the key's high byte.
        plain.append(char(b ^ (key >> 8)));
        // The key advances from the enciphered byte, not the plain one, and the product is
        // unsigned, so it wraps in a defined way before the cut to 16 bits. Example: key 0x0100
        // and byte 0x00 give output 0x01 and next key (256 × 52845 + 22719) mod 65536 = 0xC5BF.
        key = std::uint16_t((b + key) * 52845u + 22719u);
    }
    // Bytes that are not valid UTF-8 come out as replacement characters.
    return QString::fromUtf8(plain);
}

namespace StoredText {
namespace {
constexpr std::uint16_t kKey = 0x5A3C;
constexpr std::array<std::uint8_t, 7> kPrefix{0x0C, 0xDC, 0xFD, 0xE4, 0x97, 0xF7, 0x86};
constexpr std::array<std::uint8_t, 21> kSuffix{0x7A, 0x41, 0xCE, 0x73, 0x39, 0xEF, 0x43,
                                               0x94, 0x3B, 0x75, 0x8B, 0x3F, 0x12, 0xDA,
                                               0xF9, 0xF2, 0x83, 0x2E, 0x48, 0x2C, 0x8A};

// The about box's texts have a key of their own.
constexpr std::uint16_t kAboutKey = 0x7B19;
constexpr std::array<std::uint8_t, 11> kAboutCaption{0x2D, 0x4C, 0xA4, 0xA8, 0x9A, 0x0A,
                                                     0x9B, 0x6C, 0x8D, 0x4A, 0x90};
constexpr std::array<std::uint8_t, 7> kProductName{0x2D, 0x4C, 0xA4, 0xA8, 0x9A, 0x0A, 0x9B};
constexpr std::array<std::uint8_t, 25> kNotice{0x33, 0x61, 0x3C, 0x72, 0xD6, 0xCF, 0x6C, 0x1B, 0x7C,
                                               0xB7, 0x1A, 0x83, 0x30, 0x45, 0xAA, 0x68, 0x5F, 0x28,
                                               0x4D, 0x23, 0x41, 0x64, 0xC1, 0x9F, 0xE1};
constexpr std::array<std::uint8_t, 8> kWebStart{0x13, 0x46, 0x36, 0x3A, 0xE6, 0x3B, 0x2A, 0x8F};
constexpr std::array<std::uint8_t, 15> kWebEnd{0x0D, 0x3E, 0x5D, 0x10, 0x32, 0x6E, 0xC6, 0x5B,
                                               0x28, 0x2E, 0x7B, 0xE1, 0xE5, 0xF1, 0xCB};
constexpr std::array<std::uint8_t, 23> kMail{0x18, 0x55, 0x31, 0x09, 0x79, 0xCE, 0x47, 0x9F,
                                             0x0B, 0xEB, 0x0D, 0x4E, 0x9C, 0xED, 0xAF, 0x14,
                                             0xDE, 0x69, 0xB6, 0x96, 0xC5, 0x7E, 0x72};
} // namespace

QString CaptionPrefix() {
    return DecipherText(kPrefix, kKey);
}
QString CaptionSuffix() {
    return DecipherText(kSuffix, kKey);
}
} // namespace StoredText

namespace StoredText {
QString AboutCaption() {
    return DecipherText(kAboutCaption, kAboutKey);
}
QString ProductName() {
    return DecipherText(kProductName, kAboutKey);
}
QString AboutNotice() {
    return DecipherText(kNotice, kAboutKey);
}
QString WebAddress() {
    // Each half is deciphered on its own, starting from kAboutKey.
    return DecipherText(kWebStart, kAboutKey) + DecipherText(kWebEnd, kAboutKey);
}
QString MailAddress() {
    return DecipherText(kMail, kAboutKey);
}
} // namespace StoredText
