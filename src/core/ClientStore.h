#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The salon's clients, each a folder under Clients/ in the workspace: a small
// JSON record (client.json) beside the client's Photos and Gallery folders.
// The folder's name is made safe from the name as typed; the record keeps the
// name as typed. A record that cannot be read as ours (damaged, or written by
// someone else) is reported and never written over.
namespace ClientStore {

inline constexpr const char* RecordFileName = "client.json";
// Longest folder name made from a client's name, in characters.
inline constexpr int MaxFolderNameLength = 60;

// A look saved into the client: which hairstyle it shows and how its colour was changed.
struct Look {
    QString file;        // file name in the client's Gallery folder
    QString styleFolder; // "Styles1".."Styles5" or "User"
    int typeIndex = -1;
    qint32 number = 0;
    QString colourNote; // empty: the hairstyle's own colour
    QString photo;      // the photo it was made on (path)
};

struct Record {
    QString name; // as typed
    QString phone;
    QString email;
    QString notes;
    QDate created;
    QDate lastVisit;
    QList<Look> looks;

    std::optional<Look> look(const QString& file) const;
};

struct Entry {
    QString folder; // absolute path of the client's folder
    Record record;
    QString problem; // set: the record is damaged or foreign, and is left alone
    bool ok() const { return problem.isEmpty(); }
    // The name as typed, or the folder's name when the record cannot be read.
    QString shownName() const;
    QString photosFolder() const;
    QString galleryFolder() const;
    QString recordPath() const;
};

// The folder name a client's name is stored under: no slashes, control
// characters or characters other systems refuse, no leading or trailing dots
// or spaces, at most MaxFolderNameLength characters, never "." or "..".
QString SafeFolderName(const QString& name);

QByteArray Encode(const Record& record);
// The record in bytes, or nothing with *problem saying why it is not ours.
std::optional<Record> Decode(const QByteArray& bytes, QString* problem);

// The client in folder, its record read (or its problem said).
Entry Read(const QString& folder);
// Every client folder under root, sorted by shown name.
QList<Entry> List(const QString& root);
// The clients whose name holds text (any case, accents as typed); all for an empty text.
QList<Entry> Search(const QList<Entry>& clients, const QString& text);

// Makes the client's folder under root (the safe name, numbered when taken)
// with its Photos and Gallery folders, and writes the record. On failure
// nothing is left behind and *error says why.
std::optional<Entry> Create(const QString& root, const Record& record, QString* error);
// Writes the entry's record through a temporary file, read back, and a rename.
// Refused, with *error set, when the record on disk is not ours.
bool Write(const Entry& entry, QString* error);

// Every file in the client's folder (the record, photos, looks), for the deletion question.
QStringList FilesOf(const QString& folder);

// Copies a photo into the client's Photos folder under its own name (numbered
// when taken) without replacing anything; the path of the copy, or empty with *error.
QString ImportPhoto(const Entry& entry, const QString& source, QString* error);

} // namespace ClientStore
