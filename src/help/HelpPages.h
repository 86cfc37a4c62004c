#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Where the help pages live and which links inside them may be followed.
//
// The help is a folder "Help" beside the program with one folder per language
// ("English", "Portugues") holding the pages; each language's contents page is
// index.html. Pictures the pages share sit in Help/images.
namespace HelpPages {

// The help folder under the program folder (programDir ends in '/').
QString HelpFolder(const QString& programDir);
// The folder of a language's pages: "Portugues" has its own, any other name
// (English, empty, unknown) gets the English pages.
QString LanguageFolder(const QString& programDir, const QString& language);
inline constexpr auto ContentsPage = "index.html";

// What to do with a link, resolved against the page it is on.
enum class LinkKind {
    Page,     // a file inside the help folder: show it
    Missing,  // would be inside the help folder, but there is no such file
    External, // an http(s) address: hand it to the desktop
    Refused,  // anything else: leaves the help folder or uses another scheme
};
LinkKind Classify(const QUrl& resolved, const QString& helpFolder);

struct Topic {
    QString title;
    QUrl page; // absolute
};
// The links of a contents page, in reading order, each once.
QList<Topic> ContentsTopics(const QString& contentsFile);

} // namespace HelpPages
