/*
 * Parses and checks the version document an update address serves, and supplies the version
 * arithmetic the update check needs. Parse turns the bytes into JSON and requires an object with a
 * usable "version" and an https "download" address. It passes the optional text members through
 * PlainText before filling Contents. VersionParts turns a version string into at most eight
 * numbers, CompareVersions orders two such lists, and IsAllowedAddress decides which addresses may
 * be asked at all. No state is kept; every function works on its arguments only.
 */
#include "preferences/VersionDocument.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace VersionDocument {

namespace {
constexpr qsizetype kMaxParts = 8;
// Nine decimal digits stay below 4,294,967,295, so toUInt never overflows a part; a tenth digit
// makes the whole version unusable rather than wrapping.
constexpr qsizetype kMaxDigits = 9; // every part fits 32 bits
// Bounds the cleaned "released" and "notes" text, counted in UTF-16 units, so one long member
// cannot grow a message box without end.
constexpr qsizetype kMaxTextLength = 4000;

// Plain text for a message box: line breaks kept, other control characters dropped.
QString PlainText(const QString& text) {
    QString out;
    out.reserve(std::min(text.size(), kMaxTextLength));
    for (QChar c : text) {
        if (out.size() >= kMaxTextLength)
            break;
        // Other_Control covers characters such as carriage return and escape, and non-characters
        // are dropped as well; newline and tab are let through by the next test so notes keep
        // their line breaks.
        const bool control = c.category() == QChar::Other_Control || c.isNonCharacter();
        if (!control || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            out.append(c);
    }
    // Trimmed after the cut, so an absent or all-whitespace member ends as an empty string, which
    // report() in WebUpdate leaves out of the message.
    return out.trimmed();
}
} // namespace

QList<quint32> VersionParts(const QString& text, bool leadingOnly) {
    // Anchored at the start: "9.0 beta" captures "9.0", while "v9" does not match and gives no
    // parts. Without leadingOnly the capture must also cover the whole trimmed text, so "9.0 beta"
    // is rejected.
    static const QRegularExpression numbers(QStringLiteral("^[0-9]+(\\.[0-9]+)*"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch match = numbers.match(t);
    if (!match.hasMatch() || (!leadingOnly && match.capturedLength(0) != t.size()))
        return {};
    QList<quint32> parts;
    for (const QString& part : match.captured(0).split(QLatin1Char('.'))) {
        // A ninth part or a part of ten digits empties the whole result instead of cutting it
        // short, so "1.2.3.4.5.6.7.8.9" gives no parts.
        if (part.size() > kMaxDigits || parts.size() >= kMaxParts)
            return {};
        parts.append(part.toUInt());
    }
    return parts;
}

int CompareVersions(const QList<quint32>& a, const QList<quint32>& b) {
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // A missing part counts as 0. Comparing 9.0 with 9.0.1 finds x = 0 and y = 1 at i = 2 and
        // returns -1; 9.0 against 9.0.0 runs out and returns 0.
        const quint32 x = i < a.size() ? a.at(i) : 0;
        const quint32 y = i < b.size() ? b.at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsAllowedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

Result Parse(const QByteArray& text) {
    Result result;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        result.malformed = error.errorString();
        return result;
    }
    if (!document.isObject()) {
        result.malformed = QStringLiteral("not a JSON object");
        return result;
    }
    const QJsonObject object = document.object();
    Contents contents;
    const QJsonValue version = object.value(QLatin1String("version"));
    // A version given as a JSON number, or one VersionParts rejects, counts as missing.
    // missingField is then set and contents stays empty.
    if (!version.isString() || VersionParts(version.toString()).isEmpty()) {
        result.missingField = QStringLiteral("version");
        return result;
    }
    // Stored trimmed, so the text shown to the user is the same text VersionParts read.
    contents.version = version.toString().trimmed();
    const QJsonValue download = object.value(QLatin1String("download"));
    // StrictMode leaves a malformed address invalid instead of repairing it. Unlike
    // IsAllowedAddress, only https with a host is accepted here, loopback http included in the
    // refusal.
    const QUrl page(download.toString().trimmed(), QUrl::StrictMode);
    if (!download.isString() || !page.isValid() || page.scheme().toLower() != QLatin1String("https") ||
        page.host().isEmpty()) {
        result.missingField = QStringLiteral("download");
        return result;
    }
    contents.download = page;
    // toString gives an empty string for an absent or non-string member, so a wrong type simply
    // leaves the field empty.
    contents.released = PlainText(object.value(QLatin1String("released")).toString());
    contents.notes = PlainText(object.value(QLatin1String("notes")).toString());
    result.contents = contents;
    return result;
}

} // namespace VersionDocument
