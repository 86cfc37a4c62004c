// The colour text reader against a second, plain reading of the notation:
//   blanks* ( name | '$' hex{1,8} | digit+ ) blanks*     (blanks: space, tab)
// a name being one of the twenty colour names or the twelve system colour
// names in any ASCII letter case, a number at most 32 bits, and $FF0000nn
// the system colour with index nn (an unknown index is no colour).
//
// Input: a mode byte, then the text. Mode bit 0: the text is Latin-1 rather
// than UTF-8. Mode bit 1: the first four bytes are also a colour value that
// must survive writing and reading back.
#include "FuzzSupport.h"

#include "components/platform/ColorText.h"

#include <optional>
#include <string>

namespace {

struct Named {
    const char* name;
    quint32 value;
};
const Named kNames[] = {
    {"clblack", 0x000000},         {"clmaroon", 0x000080},       {"clgreen", 0x008000},
    {"clolive", 0x008080},         {"clnavy", 0x800000},         {"clpurple", 0x800080},
    {"clteal", 0x808000},          {"clgray", 0x808080},         {"clsilver", 0xC0C0C0},
    {"clred", 0x0000FF},           {"cllime", 0x00FF00},         {"clyellow", 0x00FFFF},
    {"clblue", 0xFF0000},          {"clfuchsia", 0xFF00FF},      {"claqua", 0xFFFF00},
    {"clwhite", 0xFFFFFF},         {"clmoneygreen", 0xC0DCC0},   {"clskyblue", 0xF0CAA6},
    {"clcream", 0xF0FBFF},         {"clmedgray", 0xA4A0A0},      {"clbtnface", 0xF0F0F0},
    {"clbtnshadow", 0xA0A0A0},     {"clbtnhighlight", 0xFFFFFF}, {"clbtntext", 0x000000},
    {"clwindow", 0xFFFFFF},        {"clwindowtext", 0x000000},   {"clhighlight", 0xD77800},
    {"clhighlighttext", 0xFFFFFF}, {"clgraytext", 0x6D6D6D},     {"clinfobk", 0xE1FFFF},
    {"clinfotext", 0x000000},      {"clmenu", 0xF0F0F0},
};
// System colour index -> the value its name gives.
const std::pair<int, const char*> kSystemIndex[] = {
    {15, "clbtnface"},  {16, "clbtnshadow"}, {20, "clbtnhighlight"}, {18, "clbtntext"},
    {5, "clwindow"},    {8, "clwindowtext"}, {13, "clhighlight"},    {14, "clhighlighttext"},
    {17, "clgraytext"}, {24, "clinfobk"},    {23, "clinfotext"},     {4, "clmenu"},
};

std::optional<quint32> byName(const std::u16string& lower) {
    for (const Named& n : kNames)
        if (lower == std::u16string(n.name, n.name + std::char_traits<char>::length(n.name)))
            return n.value;
    return std::nullopt;
}

std::optional<quint32> reference(const QString& text) {
    std::u16string s(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.erase(0, 1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.pop_back();
    if (s.empty())
        return std::nullopt;
    std::u16string lower = s;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    if (auto named = byName(lower))
        return named;
    unsigned long long v = 0;
    if (s[0] == u'$') {
        if (s.size() < 2 || s.size() > 9)
            return std::nullopt;
        for (size_t i = 1; i < s.size(); ++i) {
            const char16_t c = lower[i];
            if (c >= u'0' && c <= u'9')
                v = v * 16 + (c - u'0');
            else if (c >= u'a' && c <= u'f')
                v = v * 16 + (c - u'a' + 10);
            else
                return std::nullopt;
        }
    } else {
        for (char16_t c : s) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            v = v * 10 + (c - u'0');
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
    }
    if ((v >> 8) == 0xFF0000) {
        for (const auto& [index, name] : kSystemIndex)
            if (unsigned(index) == (v & 0xFF))
                return byName(std::u16string(name, name + std::char_traits<char>::length(name)));
        return std::nullopt;
    }
    return quint32(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const char* body = reinterpret_cast<const char*>(data + 1);
    const qsizetype length = qsizetype(size - 1);
    const QString text = (mode & 1) ? QString::fromLatin1(body, length) : QString::fromUtf8(body, length);
    const std::optional<ColorValue> parsed = ParseColorText(text);
    const std::optional<quint32> expected = reference(text);
    Fuzz::Check(parsed.has_value() == expected.has_value(), "taken exactly when the notation allows it");
    if (parsed)
        Fuzz::Check(*parsed == *expected, "the same colour as the plain reading");

    if ((mode & 2) && length >= 4) {
        // What the palette stores (24-bit values) reads back as written.
        const ColorValue value =
            (quint32(uint8_t(body[0])) | quint32(uint8_t(body[1])) << 8 | quint32(uint8_t(body[2])) << 16);
        const QString written = FormatColorText(value);
        Fuzz::Check(ParseColorText(written) == std::optional<ColorValue>(value), "written text reads back");
    }
    return 0;
}
