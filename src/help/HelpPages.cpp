/*
 * Builds the help folder paths, decides what may be done with a link, and reads the topic list
 * from a contents page. Classify checks the scheme first, then holds a local file to the help
 * folder twice: by its cleaned name and by its canonical path on disk. ContentsTopics lays the
 * contents HTML out in a QTextDocument and walks the link fragments of each block in reading
 * order, joining neighbouring fragments of one link and keeping only the first link to each page.
 */
#include "help/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace HelpPages {

QString HelpFolder(const QString& programDir) {
    return programDir + QStringLiteral("Help");
}

QString LanguageFolder(const QString& programDir, const QString& language) {
    // Compared without regard to case, so "portugues" also selects the Portuguese pages.
    const bool portuguese = language.compare(QLatin1String("Portugues"), Qt::CaseInsensitive) == 0;
    return HelpFolder(programDir) + QLatin1Char('/') +
           (portuguese ? QStringLiteral("Portugues") : QStringLiteral("English"));
}

namespace {
bool inside(const QString& path, const QString& folder) {
    // The added '/' keeps a neighbour such as "HelpOld" from counting as inside "Help", and the
    // folder itself is not inside itself; an empty folder contains nothing.
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

LinkKind Classify(const QUrl& resolved, const QString& helpFolder) {
    const QString scheme = resolved.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return resolved.host().isEmpty() ? LinkKind::Refused : LinkKind::External;
    if (!resolved.isLocalFile() || !resolved.host().isEmpty())
        return LinkKind::Refused;
    // The name as written must stay inside the folder, and so must the file it
    // really is once links on disk are followed.
    const QString path = QDir::cleanPath(resolved.toLocalFile());
    const QString folder = QDir::cleanPath(QFileInfo(helpFolder).absoluteFilePath());
    if (!inside(path, folder))
        return LinkKind::Refused;
    const QFileInfo file(path);
    // Existence is checked before the canonical path, which is empty for a file that does not
    // exist.
    if (!file.exists())
        return LinkKind::Missing;
    if (!inside(file.canonicalFilePath(), QFileInfo(folder).canonicalFilePath()))
        return LinkKind::Refused;
    // A folder inside the help folder is reported as Missing, since it is not a page.
    return file.isFile() ? LinkKind::Page : LinkKind::Missing;
}

QList<Topic> ContentsTopics(const QString& contentsFile) {
    QFile file(contentsFile);
    // An unreadable contents page gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    const QUrl base = QUrl::fromLocalFile(contentsFile);
    QList<Topic> topics;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QUrl previous;       // the link of the fragment just before, if any
        qsizetype into = -1; // the topic that fragment went to, -1 for a repeated link
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Plain text ends a run, so a link that comes back after other text starts over as a
            // new occurrence.
            if (!format.isAnchor() || format.anchorHref().isEmpty()) {
                previous.clear();
                continue;
            }
            const QUrl page = base.resolved(QUrl(format.anchorHref()));
            // A link split into several fragments (bold inside it) is one topic.
            if (page == previous) {
                if (into >= 0)
                    topics[into].title += fragment.text();
                continue;
            }
            previous = page;
            // Pages are compared with their fragments, so a.html#x and a.html#y are two topics; a
            // page already listed keeps its first title.
            const bool repeated =
                std::any_of(topics.cbegin(), topics.cend(), [&](const Topic& t) { return t.page == page; });
            into = repeated ? -1 : topics.size();
            if (!repeated)
                topics.append({fragment.text(), page});
        }
    }
    for (Topic& topic : topics)
        topic.title = topic.title.simplified();
    return topics;
}

} // namespace HelpPages
