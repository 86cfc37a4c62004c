/*
 * Converts between stored colour text and ColorValue. It reads a name from either table, a '$'
 * hexadecimal number or a plain decimal number, and writes a name from the first table or eight
 * hex digits.
 */
#include "components/ColorText.h"

#include <array>
#include <utility>

namespace {
struct NamedColor {
    const char* name;
    ColorValue value;
};

constexpr std::array<NamedColor, 20> kNamedColors{{
    {"clBlack", 0x00000000}, {"clMaroon", 0x00000080},     {"clGreen", 0x00008000},
    {"clOlive", 0x00008080}, {"clNavy", 0x00800000},       {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},  {"clGray", 0x00808080},       {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},   {"clLime", 0x0000FF00},       {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},  {"clFuchsia", 0x00FF00FF},    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF}, {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF}, {"clMedGray", 0x00A4A0A0},
}};

// Classic desktop defaults of the system colours a stored value may name.
constexpr std::array<NamedColor, 12> kSystemColors{{
    {"clBtnFace", 0x00F0F0F0},
    {"clBtnShadow", 0x00A0A0A0},
    {"clBtnHighlight", 0x00FFFFFF},
    {"clBtnText", 0x00000000},
    {"clWindow", 0x00FFFFFF},
    {"clWindowText", 0x00000000},
    {"clHighlight", 0x00D77800},
    {"clHighlightText", 0x00FFFFFF},
    {"clGrayText", 0x006D6D6D},
    {"clInfoBk", 0x00E1FFFF},
    {"clInfoText", 0x00000000},
    {"clMenu", 0x00F0F0F0},
}};
} // namespace

// Names are matched case-insensitively after trimming, the first table before the system one;
// anything else must be one number that fits in 32 bits, or the result is nullopt. For example, "
// $1A" gives 0x1A, while "$" alone or nine hex digits give nullopt.
std::optional<ColorValue> ParseColorText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const auto& c : kNamedColors)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    for (const auto& c : kSystemColors)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    bool ok = false;
    qulonglong v = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        const QString digits = t.mid(1);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        v = digits.toULongLong(&ok, 16);
    } else {
        v = t.toULongLong(&ok, 10);
    }
    if (!ok || v > 0xFFFFFFFFull)
        return std::nullopt;
    return ColorValue(v);
}

// Only the first table is searched, so a parsed system name comes back as hex: "clBtnFace" gives
// 0x00F0F0F0, which formats as "$00F0F0F0". "clWindow" formats as "clWhite", whose value is the
// same. Either text parses back to the same value.
QString FormatColorText(ColorValue value) {
    for (const auto& c : kNamedColors)
        if (c.value == value)
            return QLatin1String(c.name);
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}
