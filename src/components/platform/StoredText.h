#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Texts that the program keeps enciphered in its own file (the window caption's
// two parts and the about box lines), and the routine that deciphers them.
QString DecipherText(std::span<const std::uint8_t> enciphered, std::uint16_t key);

namespace StoredText {
QString CaptionPrefix(); // before the installed version
QString CaptionSuffix(); // after it

// The about box.
QString AboutCaption();
QString ProductName();
QString AboutNotice();
QString WebAddress(); // joined from two stored parts
QString MailAddress();
} // namespace StoredText
