/*
 * Stores each client as a folder holding a JSON record, and reads, lists, searches, writes and
 * creates those folders. Encode and Decode turn a Record into indented JSON and back; Decode
 * refuses anything without the kind marker, with a version newer than kVersion, or with a blank
 * name. Read wraps Decode with file checks and turns every failure into Entry::problem, so List
 * and Search still carry unusable clients. Write reads the record on disk again before replacing
 * it, and Create claims a free folder name, makes its Photos and Gallery subfolders and then calls
 * Write, removing what it made if a step fails. ImportPhoto copies a file into Photos under the
 * first free numbered name.
 */
#include "core/ClientStore.h"

#include "components/pictures/PictureSaving.h"
#include "components/platform/FileChecks.h"
#include "components/platform/Wording.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ClientStore {
namespace {
// Marks a record as ours; a JSON file without it is someone else's.
constexpr auto kKind = "Velmora client";
// Decode refuses a record whose version is above this one and reads lower versions with the same
// fields.
constexpr int kVersion = 1;
// Records are a few kilobytes; anything far larger is not one of ours.
constexpr qint64 kLargestRecord = 4 * 1024 * 1024;
// Folder names passed over because they are taken, before giving up.
constexpr int kAttempts = 1000;

// C0 controls (below 0x20), DEL, C1 controls (0x80 to 0x9F), the characters in refused and
// invisible format characters count as refused; SafeFolderName puts an underscore in place of each
// one.
bool refusedInFolderName(QChar c) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0) ||
           refused.contains(c) || c.category() == QChar::Other_Format;
}

// An invalid date is written as an empty string, which QDate::fromString in Decode turns back into
// an invalid date, so an unset date survives the round trip.
QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// The file name is not stored here because Encode uses it as the key of the looks object; two
// looks with the same file name leave only the later one, since insert replaces an existing key.
QJsonObject lookObject(const Look& look) {
    QJsonObject o;
    o.insert(QStringLiteral("folder"), look.styleFolder);
    o.insert(QStringLiteral("type"), look.typeIndex);
    o.insert(QStringLiteral("number"), look.number);
    o.insert(QStringLiteral("colour"), look.colourNote);
    o.insert(QStringLiteral("photo"), look.photo);
    return o;
}

// Removes the folders Create made, only while they are still empty.
void removeMadeFolders(const QString& folder) {
    // The subfolders go first because rmdir removes only empty folders, and the client's folder is
    // not empty while they exist; any folder that already holds files is left in place.
    QDir dir(folder);
    dir.rmdir(QStringLiteral("Photos"));
    dir.rmdir(QStringLiteral("Gallery"));
    QDir().rmdir(folder);
}
} // namespace

// Linear search that returns a copy of the first look with that file name, or nullopt when none
// has it.
std::optional<Look> Record::look(const QString& file) const {
    for (const Look& l : looks)
        if (l.file == file)
            return l;
    return std::nullopt;
}

// Falls back to the last part of the folder path when the record is unusable or its name is empty:
// a damaged record in "/w/Clients/Ana (2)" is shown as "Ana (2)".
QString Entry::shownName() const {
    return ok() && !record.name.isEmpty() ? record.name : QFileInfo(folder).fileName();
}
QString Entry::photosFolder() const {
    return folder + QStringLiteral("/Photos");
}
QString Entry::galleryFolder() const {
    return folder + QStringLiteral("/Gallery");
}
// The record sits directly inside the client's folder, beside Photos and Gallery.
QString Entry::recordPath() const {
    return folder + QLatin1Char('/') + QLatin1String(RecordFileName);
}

// Worked example: "  .Ana/Lu?  " becomes "  .Ana_Lu_  " after replacement, then "Ana_Lu_" after
// the leading dot and the spaces at both ends are trimmed.
QString SafeFolderName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        safe.append(refusedInFolderName(c) ? QLatin1Char('_') : c);
    // Leading dots would hide the folder (or make "." and ".."); trailing dots and spaces trouble other
    // systems.
    const auto trimmable = [](QChar c) {
        return c == QLatin1Char('.') || c.isSpace();
    };
    while (!safe.isEmpty() && trimmable(safe.front()))
        safe.remove(0, 1);
    while (!safe.isEmpty() && trimmable(safe.back()))
        safe.chop(1);
    // The limit is counted in UTF-16 code units, so after a high surrogate is dropped the name can
    // be 59 units long; the trim after the cut removes dots or spaces that the cut left at the
    // end.
    if (safe.size() > MaxFolderNameLength) {
        safe.truncate(MaxFolderNameLength);
        // Never half a character.
        if (safe.back().isHighSurrogate())
            safe.chop(1);
        while (!safe.isEmpty() && trimmable(safe.back()))
            safe.chop(1);
    }
    // A name that trims to nothing, such as "..", "   " or an empty string, is stored under
    // "Client", so the result is never empty.
    return safe.isEmpty() ? QStringLiteral("Client") : safe;
}

// Every field is written even when empty; looks becomes an object keyed by file name, so Decode's
// checks on those keys apply to every look.
QByteArray Encode(const Record& record) {
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QLatin1String(kKind));
    o.insert(QStringLiteral("version"), kVersion);
    o.insert(QStringLiteral("name"), record.name);
    o.insert(QStringLiteral("phone"), record.phone);
    o.insert(QStringLiteral("email"), record.email);
    o.insert(QStringLiteral("notes"), record.notes);
    o.insert(QStringLiteral("created"), dateText(record.created));
    o.insert(QStringLiteral("lastVisit"), dateText(record.lastVisit));
    QJsonObject looks;
    for (const Look& look : record.looks)
        looks.insert(look.file, lookObject(look));
    o.insert(QStringLiteral("looks"), looks);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Checks run in order: a JSON object, then the kind marker with a numeric version, then a version
// no newer than kVersion, then a name that is not blank. Problem is written on every failure, so
// it must not be null. Fields that are missing decode as empty strings, invalid dates, typeIndex
// -1 and number 0.
std::optional<Record> Decode(const QByteArray& bytes, QString* problem) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *problem = Wording::Text("the record is damaged: it is not a JSON object.");
        return std::nullopt;
    }
    const QJsonObject o = document.object();
    if (o.value(QStringLiteral("kind")).toString() != QLatin1String(kKind) ||
        !o.value(QStringLiteral("version")).isDouble()) {
        *problem = Wording::Text("the record was not written by this program.");
        return std::nullopt;
    }
    if (o.value(QStringLiteral("version")).toInt() > kVersion) {
        *problem = Wording::Text("the record was written by a newer version of this program.");
        return std::nullopt;
    }
    const QJsonValue name = o.value(QStringLiteral("name"));
    // A name made only of spaces is refused, the same test Create applies before making a folder.
    if (!name.isString() || name.toString().trimmed().isEmpty()) {
        *problem = Wording::Text("the record has no client name.");
        return std::nullopt;
    }
    Record record;
    record.name = name.toString();
    record.phone = o.value(QStringLiteral("phone")).toString();
    record.email = o.value(QStringLiteral("email")).toString();
    record.notes = o.value(QStringLiteral("notes")).toString();
    record.created = QDate::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    record.lastVisit = QDate::fromString(o.value(QStringLiteral("lastVisit")).toString(), Qt::ISODate);
    const QJsonObject looks = o.value(QStringLiteral("looks")).toObject();
    // QJsonObject keeps its keys sorted, so the looks come back ordered by file name and not in
    // the order they were written.
    for (auto it = looks.begin(); it != looks.end(); ++it) {
        const QJsonObject l = it.value().toObject();
        // Only a plain file name: a record never points the program outside the client's folder.
        if (it.key().isEmpty() || it.key().contains(QLatin1Char('/')) ||
            it.key().startsWith(QLatin1Char('.')))
            continue;
        Look look;
        look.file = it.key();
        look.styleFolder = l.value(QStringLiteral("folder")).toString();
        look.typeIndex = l.value(QStringLiteral("type")).toInt(-1);
        look.number = l.value(QStringLiteral("number")).toInt();
        look.colourNote = l.value(QStringLiteral("colour")).toString();
        look.photo = l.value(QStringLiteral("photo")).toString();
        record.looks.append(look);
    }
    return record;
}

// The path is cleaned first, so recordPath and shownName work on a normalised folder. A missing
// record, a file that cannot be opened or is too large, and a failed Decode all return an Entry
// with a default record and a problem naming the native path and the reason.
Entry Read(const QString& folder) {
    Entry entry;
    entry.folder = QDir::cleanPath(folder);
    const QString path = entry.recordPath();
    QString reason;
    if (!IsRegularFile(path)) {
        reason = Wording::Text("the record is missing.");
    } else {
        QFile file(path);
        // The size is checked before readAll, so an oversized file is never read into memory; it
        // is reported with the same wording as a record that fails to parse.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestRecord) {
            reason = Wording::Text("the record is damaged: it is not a JSON object.");
        } else if (std::optional<Record> record = Decode(file.readAll(), &reason)) {
            entry.record = *record;
            return entry;
        }
    }
    entry.problem =
        Wording::Text("The client record %1 cannot be used: %2").arg(QDir::toNativeSeparators(path), reason);
    return entry;
}

// Each immediate subfolder becomes an Entry, even one whose record cannot be used. The collator
// ignores case and compares digit runs as numbers, so "Ana 2" sorts before "Ana 10". Names that
// compare equal have no fixed order, because std::sort is not stable.
QList<Entry> List(const QString& root) {
    QList<Entry> clients;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot); // hidden folders are not clients
    while (it.hasNext())
        clients.append(Read(it.next()));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(clients.begin(), clients.end(), [&collator](const Entry& a, const Entry& b) {
        return collator.compare(a.shownName(), b.shownName()) < 0;
    });
    return clients;
}

// simplified trims the text and collapses runs of white space, so "  ana   lu " finds "Ana Lu";
// the matches keep the order of clients.
QList<Entry> Search(const QList<Entry>& clients, const QString& text) {
    const QString wanted = text.simplified();
    QList<Entry> found;
    for (const Entry& e : clients)
        if (wanted.isEmpty() || e.shownName().contains(wanted, Qt::CaseInsensitive))
            found.append(e);
    return found;
}

// Both exists and isSymLink are tested because exists follows links and is false for a link whose
// target is missing; such a path is still read and refused. A client that has no record yet, as in
// Create, skips this check. A record on disk that cannot be used is reported before the entry's
// own problem.
bool Write(const Entry& entry, QString* error) {
    const QString path = entry.recordPath();
    // What is on disk now decides, not what was read earlier: a record spoilt
    // or replaced meanwhile is not written over.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        const Entry onDisk = Read(entry.folder);
        if (!onDisk.ok()) {
            *error = onDisk.problem;
            return false;
        }
    }
    if (!entry.ok()) {
        *error = entry.problem;
        return false;
    }
    QString reason;
    // The reason given by the writer is appended after the client's name as typed.
    if (!PictureSaving::WriteReplacing(Encode(entry.record), path, &reason)) {
        *error = Wording::Text("The client \"%1\" could not be saved. %2").arg(entry.record.name, reason);
        return false;
    }
    return true;
}

// Blank names are refused before anything is made. The loop tries the safe name and then "Ana
// (2)", "Ana (3)" and so on up to kAttempts, and mkdir both tests and claims the name. Write finds
// no record in the new folder, so it checks only the entry, whose problem is empty.
std::optional<Entry> Create(const QString& root, const Record& record, QString* error) {
    if (record.name.trimmed().isEmpty()) {
        *error = Wording::Text("A client needs a name.");
        return std::nullopt;
    }
    if (!QDir().mkpath(root)) {
        *error =
            Wording::Text("The client's folder cannot be created in %1.").arg(QDir::toNativeSeparators(root));
        return std::nullopt;
    }
    const QString base = SafeFolderName(record.name);
    for (int n = 1; n <= kAttempts; ++n) {
        const QString name = n == 1 ? base : base + QStringLiteral(" (%1)").arg(n);
        const QString folder = QDir(root).filePath(name);
        // mkdir fails on a name that is taken: an existing client is never joined.
        if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink() || !QDir(root).mkdir(name))
            continue;
        Entry entry;
        entry.folder = QDir::cleanPath(folder);
        entry.record = record;
        // A failure here returns without trying another name, after removing the empty folders
        // that were just made.
        if (!QDir(folder).mkdir(QStringLiteral("Photos")) || !QDir(folder).mkdir(QStringLiteral("Gallery"))) {
            removeMadeFolders(folder);
            *error = Wording::Text("The client's folder cannot be created in %1.")
                         .arg(QDir::toNativeSeparators(root));
            return std::nullopt;
        }
        // Write has already set error, so only the folders are removed here.
        if (!Write(entry, error)) {
            removeMadeFolders(folder);
            return std::nullopt;
        }
        return entry;
    }
    *error =
        Wording::Text("The client's folder cannot be created in %1.").arg(QDir::toNativeSeparators(root));
    // Reached only when all kAttempts names were taken or could not be made.
    return std::nullopt;
}

// Lists every file at any depth, including hidden and system files, as full paths; folders are not
// listed.
QStringList FilesOf(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// The whole source is read before anything is created, so a read error leaves the Photos folder as
// it was. completeBaseName keeps every dot but the last, so "a.b.jpg" is tried as "a.b.jpg" and
// then "a.b (2).jpg"; a source without a suffix gives "scan", then "scan (2)". NameTaken moves on
// to the next number, while Failed stops at once.
QString ImportPhoto(const Entry& entry, const QString& source, QString* error) {
    const auto fail = [&](const QString& reason) {
        *error = Wording::Text("The photo could not be copied into the client's folder. %1").arg(reason);
        return QString();
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(in.errorString());
    if (!QDir().mkpath(entry.photosFolder()))
        return fail(QDir::toNativeSeparators(entry.photosFolder()));
    const QFileInfo info(source);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1; n <= kAttempts; ++n) {
        const QString name =
            n == 1 ? stem + suffix : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
        QString path = entry.photosFolder() + QLatin1Char('/') + name;
        QString reason;
        switch (PictureSaving::WriteNew(bytes, path, &reason)) {
        case PictureSaving::CreateResult::Created:
            return path;
        case PictureSaving::CreateResult::Failed:
            return fail(reason);
        case PictureSaving::CreateResult::NameTaken:
            break;
        }
    }
    // Reached after kAttempts names in a row were taken.
    return fail(Wording::Text("%1 names in a row are taken.").arg(kAttempts));
}

} // namespace ClientStore
