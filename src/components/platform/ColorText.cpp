/*
 * Reads and writes the colour texts kept in the settings. ParseColorText trims the blanks, tries
 * the twenty plain names, then the system colour names, and then a "$" hexadecimal or a decimal
 * number. Both number forms go through resolve, which maps the $FF0000nn form onto the system
 * colour table. FormatColorText gives a name back only for the plain names, so a system colour is
 * written as the hexadecimal of its resolved value.
 */
#include "components/platform/ColorText.h"

#include <array>
#include <utility>

namespace {
// The name is matched by equalsName with ASCII case ignored, and the value is returned as it
// stands.
struct NamedColor {
    const char* name;
    ColorValue value;
};

// Only these names are ever written back by FormatColorText, which uses the first entry whose
// value is equal.
constexpr std::array<NamedColor, 20> kNamedColors{{
    {"clBlack", 0x00000000}, {"clMaroon", 0x00000080},     {"clGreen", 0x00008000},
    {"clOlive", 0x00008080}, {"clNavy", 0x00800000},       {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},  {"clGray", 0x00808080},       {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},   {"clLime", 0x0000FF00},       {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},  {"clFuchsia", 0x00FF00FF},    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF}, {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF}, {"clMedGray", 0x00A4A0A0},
}};

// Classic desktop defaults of the system colours a stored value may name, by
// name or as $FF0000nn with the system colour's index nn.
struct SystemColor {
    const char* name;
    quint8 index;
    ColorValue value;
};
// Accepted by name or by index, but never written by name: clWindow formats as "clWhite" because
// its value equals that plain entry.
constexpr std::array<SystemColor, 12> kSystemColors{{
    {"clBtnFace", 15, 0x00F0F0F0},
    {"clBtnShadow", 16, 0x00A0A0A0},
    {"clBtnHighlight", 20, 0x00FFFFFF},
    {"clBtnText", 18, 0x00000000},
    {"clWindow", 5, 0x00FFFFFF},
    {"clWindowText", 8, 0x00000000},
    {"clHighlight", 13, 0x00D77800},
    {"clHighlightText", 14, 0x00FFFFFF},
    {"clGrayText", 17, 0x006D6D6D},
    {"clInfoBk", 24, 0x00E1FFFF},
    {"clInfoText", 23, 0x00000000},
    {"clMenu", 4, 0x00F0F0F0},
}};
// resolve compares the top 24 bits with this, so only a value whose middle two bytes are zero
// counts as an index.
constexpr ColorValue kSystemColorFlag = 0xFF000000;

// Only space and tab are trimmed, so a newline around the text makes it fail.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Letter case is ignored in ASCII only: no other character folds onto a name.
bool equalsName(QStringView text, const char* name) {
    // A shorter text fails inside the loop and a longer one fails at the end, so "CLRED" matches
    // clRed but "clRedX" does not.
    qsizetype i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i >= text.size())
            return false;
        const char16_t c = text[i].unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
        const char n = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        if (lower != char16_t(n))
            return false;
    }
    return i == text.size();
}

// Returns -1 for anything outside ASCII 0-9, A-F and a-f.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// $FF0000nn stands for the system colour with index nn.
std::optional<ColorValue> resolve(ColorValue v) {
    // $FF00000F has the flag and index 15 and gives clBtnFace's value; $FF00002A has no entry and
    // gives nothing; $FF010000 is returned unchanged.
    if ((v & 0xFFFFFF00u) != kSystemColorFlag)
        return v;
    for (const auto& c : kSystemColors)
        if (c.index == (v & 0xFFu))
            return c.value;
    return std::nullopt;
}
} // namespace

std::optional<ColorValue> ParseColorText(const QString& text) {
    QStringView t(text);
    while (!t.isEmpty() && isBlank(t.front()))
        t = t.sliced(1);
    while (!t.isEmpty() && isBlank(t.back()))
        t.chop(1);
    if (t.isEmpty())
        return std::nullopt;
    for (const auto& c : kNamedColors)
        if (equalsName(t, c.name))
            return c.value;
    for (const auto& c : kSystemColors)
        if (equalsName(t, c.name))
            return c.value;
    // The value is held in 64 bits so that the decimal check below sees an excess over 32 bits
    // before any truncation.
    quint64 v = 0;
    if (t.front() == QLatin1Char('$')) {
        const QStringView digits = t.sliced(1);
        // With at most eight digits a hex value always fits in 32 bits, and "$" alone is rejected.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + quint64(d);
        }
        return resolve(ColorValue(v));
    }
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + quint64(c.unicode() - u'0');
        // Checked after each digit, so v never exceeds 32 bits before the next multiplication:
        // "4294967295" passes and "4294967296" fails.
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Decimal values resolve too: 4278190095 is $FF00000F.
    return resolve(ColorValue(v));
}

QString FormatColorText(ColorValue value) {
    for (const auto& c : kNamedColors)
        if (c.value == value)
            return QLatin1String(c.name);
    // The value is padded to eight digits and then upper-cased: 0x00abcdef gives "$00ABCDEF".
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}
