/*
 * Resolves paths in the hairstyle library under the program folder, and lists and names its
 * pictures. Each path is built in the same steps: the folder, then the type caption, then "N.GIF".
 * Each step is looked up with findIgnoringCase, so an existing entry spelt in another letter case
 * is used, and the canonical spelling is returned when nothing exists. ListHairstyles walks one
 * type folder, turns file names into numbers with NumberOfFileName, drops duplicate numbers and
 * sorts the rest by number. The folder and caption lists are built once, on first use.
 */
#include "core/HairstyleLibrary.h"
#include "components/platform/FileChecks.h"
#include "core/HairstyleDisplayNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace HairstyleLibrary {

const QStringList& FolderNames() {
    static const QStringList names{QStringLiteral("Styles1"), QStringLiteral("Styles2"),
                                   QStringLiteral("Styles3"), QStringLiteral("Styles4"),
                                   QStringLiteral("Styles5"), QStringLiteral("User")};
    return names;
}

const QStringList& TypeCaptions() {
    static const QStringList captions{QStringLiteral("Short and Light"),  QStringLiteral("Short and Dark"),
                                      QStringLiteral("Medium and Light"), QStringLiteral("Medium and Dark"),
                                      QStringLiteral("Long and Light"),   QStringLiteral("Long and Dark"),
                                      QStringLiteral("For Men")};
    return captions;
}

bool IsFolderName(const QString& name) {
    return FolderNames().contains(name);
}

int TypeIndexOf(const QString& caption) {
    return int(TypeCaptions().indexOf(caption));
}

// Out-of-range indexes, including the -1 that TypeIndexOf gives for unknown text, yield an empty
// caption, which TypeDisplayName passes through untranslated.
QString TypeCaption(int typeIndex) {
    return typeIndex >= 0 && typeIndex < TypeCaptions().size() ? TypeCaptions().at(typeIndex) : QString();
}

namespace {

// The entry of dir whose name equals name ignoring case; exact spelling wins.
QString findIgnoringCase(const QString& dir, const QString& name, bool wantDirectory) {
    // The exact spelling is tried first, so the usual case needs no directory scan; a file must
    // also pass IsRegularFile, while a directory only needs isDir.
    QString exact = dir + QLatin1Char('/') + name;
    const QFileInfo exactInfo(exact);
    if (wantDirectory ? exactInfo.isDir() : IsRegularFile(exact))
        return exact;
    // The file scan includes Hidden, so hidden entries match too; the first case-insensitive match
    // in iteration order wins, and an empty result means none was found, including when dir does
    // not exist.
    QDirIterator it(dir, wantDirectory ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0 &&
            (wantDirectory || IsRegularFile(it.filePath())))
            return it.filePath();
    }
    return {};
}

// Trailing slashes are removed so joining with '/' doubles no separator; a lone "/" is kept as the
// root.
QString stripSlash(QString dir) {
    while (dir.endsWith(QLatin1Char('/')) && dir.size() > 1)
        dir.chop(1);
    return dir;
}

} // namespace

QString TypeFolderPath(const QString& programDir, const QString& folder, int typeIndex) {
    const QString root = stripSlash(programDir);
    // When the folder is missing, its canonical path is used; the type lookup inside it then finds
    // nothing, so the fully canonical path comes back.
    QString folderPath = findIgnoringCase(root, folder, true);
    if (folderPath.isEmpty())
        folderPath = root + QLatin1Char('/') + folder;
    const QString typePath = findIgnoringCase(folderPath, TypeCaption(typeIndex), true);
    return typePath.isEmpty() ? folderPath + QLatin1Char('/') + TypeCaption(typeIndex) : typePath;
}

QString HairstylePath(const QString& programDir, const QString& folder, int typeIndex, qint64 number) {
    const QString dir = TypeFolderPath(programDir, folder, typeIndex);
    const QString name = QString::number(number) + QStringLiteral(".GIF");
    const QString found = findIgnoringCase(dir, name, false);
    return found.isEmpty() ? dir + QLatin1Char('/') + name : found;
}

bool HairstyleExists(const QString& programDir, const QString& folder, int typeIndex, qint64 number) {
    return number > 0 && IsRegularFile(HairstylePath(programDir, folder, typeIndex, number));
}

qint32 NumberOfFileName(const QString& fileName) {
    // Example: "12.GIF" has six characters and ends in ".gif" ignoring case, so digits is "12" and
    // the loop gives 12.
    if (fileName.size() < 5 || !fileName.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(fileName).chopped(4);
    // At most ten digits keeps the sum inside qint64; rejecting a leading zero turns away
    // "012.gif" and "0.gif", so each number has a single spelling.
    if (digits.isEmpty() || digits.size() > 10 || digits.front() == QLatin1Char('0'))
        return 0;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    // "2147483648.gif" passes the digit checks but exceeds 0x7FFFFFFF, so it gives 0 like any
    // invalid name.
    return value <= 0x7FFFFFFF ? qint32(value) : 0;
}

QList<Entry> ArrangeInListOrder(const QList<Entry>& inFoundOrder) {
    QList<Entry> list = inFoundOrder;
    // stable_sort keeps entries with equal numbers in found order.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return list;
}

QList<Entry> ListHairstyles(const QString& programDir, const QString& folder, int typeIndex) {
    const QString dir = TypeFolderPath(programDir, folder, typeIndex);
    QList<Entry> found;
    QHash<qint32, qsizetype> seen; // number -> index in found
    QDirIterator it(dir, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const qint32 number = NumberOfFileName(it.fileName());
        if (number == 0 || !IsRegularFile(it.filePath()))
            continue;
        const auto previous = seen.constFind(number);
        if (previous != seen.constEnd()) {
            // 1.gif beside 1.GIF: list the number once, preferring the usual spelling.
            if (it.fileName().endsWith(QStringLiteral(".GIF")))
                found[*previous].path = it.filePath();
            continue;
        }
        seen.insert(number, found.size());
        found.append({number, it.filePath()});
    }
    return ArrangeInListOrder(found);
}

QString DocumentCaption(const QString& folder, int typeIndex, qint32 number) {
    // The prefix takes the seventh character of the folder name: "Styles3" gives "S3: ", so
    // ("Styles3", 4, 12) yields "12 - S3: " followed by the translated "Long and Light".
    const QString where = folder == QLatin1String("User")
                              ? QStringLiteral("U: ")
                              : QStringLiteral("S") + folder.mid(6, 1) + QStringLiteral(": ");
    return QString::number(number) + QStringLiteral(" - ") + where + TypeDisplayName(typeIndex);
}

} // namespace HairstyleLibrary
