#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colour values are 0x00BBGGRR (red in the low byte), as stored in the settings.
using ColorValue = quint32;

// Reads a stored colour text, exactly one of: a colour name ("clMaroon", letter
// case ignored), "$" with one to eight hexadecimal digits, or a plain decimal
// number of at most 32 bits; blanks around it are allowed. System colour names
// ("clBtnFace") and $FF0000nn, the system colour with index nn, resolve to their
// classic desktop values. Anything else (a sign, "0x", blanks inside, a NUL
// character, an unknown system colour) gives nothing, so the caller keeps its
// design colour.
std::optional<ColorValue> ParseColorText(const QString& text);

// Writes a colour value: its name when it has one of the twenty names,
// otherwise "$" and eight upper-case hexadecimal digits.
QString FormatColorText(ColorValue value);

inline QColor ToQColor(ColorValue v) {
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
inline ColorValue FromQColor(const QColor& c) {
    return ColorValue(c.red()) | (ColorValue(c.green()) << 8) | (ColorValue(c.blue()) << 16);
}
