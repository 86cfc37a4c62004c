#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// The small document an update address serves: a JSON object of at most
// 64 KB (UTF-8) that names the newest version and the page to get it from.
//
//   { "version": "9.1", "released": "2025-05-01",
//     "notes": "What changed, as plain text.",
//     "download": "https://example.com/velmora/download" }
//
// "version" (dot-separated decimal numbers, as a JSON string) and "download"
// (an https:// address, opened in the browser) are required; "released" and
// "notes" are optional plain text. Other members are ignored.
namespace VersionDocument {

inline constexpr qint64 MaxSize = 64 * 1024;

struct Contents {
    QString version;
    QString released;
    QString notes;
    QUrl download;
};

struct Result {
    std::optional<Contents> contents;
    QString malformed;    // set when the text is no JSON object: why
    QString missingField; // set when a required member is missing or unusable
};

Result Parse(const QByteArray& text);

// The numbers of a version ("9.0.1" gives 9, 0, 1); empty when the text is not
// dot-separated decimal numbers. With leadingOnly, the version that begins the
// text counts and anything after it is ignored ("9.0 beta" gives 9, 0).
QList<quint32> VersionParts(const QString& text, bool leadingOnly = false);

// Compares part by part as numbers, a missing part counting as 0, so that
// 9.0 = 9.0.0 < 9.0.1 < 9.10. Negative, zero or positive.
int CompareVersions(const QList<quint32>& a, const QList<quint32>& b);

// Addresses the update check may ask: https, or plain http to a loopback
// address only (a server on this machine).
bool IsAllowedAddress(const QUrl& url);

} // namespace VersionDocument
