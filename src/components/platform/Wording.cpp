/*
 * Keeps a fixed table of label names and English sentences, an index from English text to entry,
 * and the current language's texts by label name. Text looks a sentence up by its English text and
 * then by that entry's label among the current texts, and falls back to the English at either
 * step. SetTexts swaps in a whole new set of texts. The table and the index never change once
 * built, so only the current texts are guarded by a lock.
 */
#include "components/platform/Wording.h"

#include <QMutex>
#include <QMutexLocker>

namespace Wording {
namespace {
// Numbered from 100 on, apart from the main window's own message labels.
constexpr Entry kEntries[] = {
    // Clients and the consultation handout.
    {"Label360", "the record is damaged: it is not a JSON object."},
    {"Label361", "the record was not written by this program."},
    {"Label362", "the record was written by a newer version of this program."},
    {"Label363", "the record has no client name."},
    {"Label364", "the record is missing."},
    {"Label365", "The client record %1 cannot be used: %2"},
    {"Label366", "The client \"%1\" could not be saved. %2"},
    {"Label367", "A client needs a name."},
    {"Label368", "The client's folder cannot be created in %1."},
    {"Label369", "The photo could not be copied into the client's folder. %1"},
    {"Label370", "Search by name"},
    {"Label371", "All photos"},
    {"Label372", "%1 (record cannot be read)"},
    {"Label373", "New Client"},
    {"Label374", "Delete the client \"%1\" and the %2 file(s) in their folder?"},
    {"Label375", "The client's folder %1 could not be deleted."},
    {"Label376", "Consultation for %1"},
    {"Label377", "Before"},
    {"Label378", "Looks"},
    {"Label379", "The hairstyle's own colour"},
    {"Label380", "Stylist's notes"},
    {"Label381", "the handout could not be laid out."},
    {"Label382", "Virtual colour: yellow"},
    {"Label383", "Virtual colour: brown"},
    {"Label384", "Virtual colour: red"},
    {"Label385", "Virtual colour: black"},
    {"Label386", "%1, %2, number %3"},
    {"Label387", "Choose a client above the Photos tab first."},
    {"Label388", "Consultation Handout"},
    {"Label389", "The handout was saved as %1."},
    {"Label390", "&Print"},
    {"Label391", "Hairstyle not recorded"},
    {"Label392", "Mark two to four looks on the Gallery tab (Ctrl+click), then press Compare."},
    // Reading pictures.
    {"Label100", "The picture \"%1\" cannot be opened: %2"},
    {"Label101", "it is not an ordinary file."},
    {"Label102", "it does not exist."},
    {"Label103", "its extension names no picture format this program reads."},
    {"Label104", "the %1 data ends early; the file is damaged or incomplete."},
    {"Label105", "it is too large (%1 x %2 pixels; this program takes at most %3 megapixels)."},
    {"Label106", "the picture data is damaged (%1)."},
    {"Label107", "the file is empty."},
    {"Label108", "its content is not a %1 picture."},
    {"Label109", "its picture does not lie within the GIF screen; the file is damaged."},
    {"Label110", "its colour masks are all zero; the file is damaged."},
    // Saving pictures.
    {"Label111", "the name has no extension, so the picture format is unknown."},
    {"Label112", "this program cannot write .%1 pictures."},
    {"Label113", "only %1 of %2 bytes could be written (the disk may be full)."},
    {"Label114", "the file read back differs from the bytes written."},
    {"Label115", "no temporary file could be created in %1."},
    {"Label116", "The picture \"%1\" could not be saved: %2"},
    {"Label117", "there is no picture."},
    {"Label118", "a %1 picture holds at most %2 x %2 pixels, and this one is %3 x %4."},
    {"Label119", "reading it back failed (%1)"},
    {"Label120", "it reads back as %1 x %2 pixels instead of %3 x %4."},
    {"Label121", "it reads back with other pixels than the picture has."},
    // The scanner.
    {"Label122", "Another scanner operation is still running."},
    {"Label123", "The scanner helper %1 is missing."},
    {"Label124", "The scanner helper cannot be started: %1"},
    {"Label125", "The scanner helper stopped answering."},
    {"Label126", "The scanner helper sent data this program does not read."},
    {"Label127", "The scanner helper ended unexpectedly."},
    {"Label128", "The scanner interface (SANE) cannot be started: %1"},
    {"Label129", "The list of scanners cannot be read: %1"},
    {"Label130", "The device cannot be opened: %1"},
    {"Label131", "The scanner refused a setting: %1"},
    {"Label132", "The scanner stopped: %1"},
    {"Label133", "The scanner sends its picture in a form this program does not read."},
    {"Label134", "The scanner sends %1 bits per sample; this program reads 1, 8 and 16."},
    {"Label135", "The scanner sends colour at 1 bit per sample, which this program does not read; "
                 "choose colour or gray in the scanner's settings."},
    {"Label136", "The scanner reports a picture of no width."},
    {"Label137", "The scanner reports a picture wider than this program reads."},
    {"Label138", "No scanner or camera was found."},
    {"Label139", "The scanner sends colour passes that do not fit together."},
    {"Label140", "There is not enough memory for the scanned picture."},
    {"Label141", "The scanner delivered no picture."},
    // The file dialogs.
    {"Label142", "&JPEG quality:"},
    {"Label143", "JPEG quality"},
    {"Label144", "Used when the picture is saved as JPEG"},
    {"Label145", "%1 already exists."},
    {"Label182", "Do you want to replace it?"},
    // Titles of the file dialogs and the update check's progress.
    {"Label183", "Open Photo"},
    {"Label184", "Save As"},
    {"Label185", "Web Update"},
    {"Label186", "the folder cannot be created."},
    {"Label187", "no free number was found."},
    {"Label188", "it is too large (this program takes at most %1 megapixels)."},
    {"Label189", "its run-length header does not describe a picture; the file is damaged."},
    {"Label146", "All graphics"},
    {"Label147", "%1 files"},
    // Starting.
    {"Label148", "Another copy of the program is running (%1)."},
    // Choosing a scanner and acquiring from it.
    {"Label149", "Select Source"},
    {"Label150", "Looking for scanners and cameras..."},
    {"Label151", "Search status"},
    {"Label152", "Sources"},
    {"Label153", "&Select"},
    {"Label154", "Select"},
    {"Label155", "Cancel"},
    {"Label156", "S&ources:"},
    {"Label157", "Twain Acquire"},
    {"Label158", "Acquisition progress"},
    {"Label159", "Acquisition status"},
    {"Label160", "Bytes received"},
    {"Label161", "Cancel acquisition"},
    {"Label162", "Acquiring the picture..."},
    {"Label163", "Acquiring the picture from %1..."},
    {"Label164",
     "The scanned picture is too large (%1 x %2 pixels; this program takes at most %3 megapixels)."},
    // The clipboard, the gallery, the side panel.
    {"Label165", "The picture in the clipboard is too large (%1 x %2 pixels; this program takes at most %3 "
                 "megapixels)."},
    {"Label166", "%1 names in a row are taken."},
    {"Label167", "'%1' is not a valid integer value."},
    // The hairstyle library's folders and types as shown (on disk they keep the English names).
    {"Label168", "Styles1"},
    {"Label169", "Styles2"},
    {"Label170", "Styles3"},
    {"Label171", "Styles4"},
    {"Label172", "Styles5"},
    {"Label173", "User"},
    {"Label174", "Short and Light"},
    {"Label175", "Short and Dark"},
    {"Label176", "Medium and Light"},
    {"Label177", "Medium and Dark"},
    {"Label178", "Long and Light"},
    {"Label179", "Long and Dark"},
    {"Label180", "For Men"},
    // The main window's caption after the product and version.
    {"Label181", "Hairstyle Designer"},
    // Long work on a worker: its progress dialog.
    {"Label461", "Saving %1..."},
    {"Label462", "Making the full-size picture %1..."},
    {"Label463", "Opening %1..."},
    {"Label464", "Making the picture at full resolution..."},
    {"Label465", "Printing at full resolution..."},
    {"Label466", "Paste"},
};

// Text reads these texts on any thread and SetTexts replaces them, so every access holds the
// mutex.
struct Current {
    QMutex mutex;
    QHash<QString, QString> texts;
};

Current& current() {
    // Made on first use; C++ makes that construction thread-safe.
    static Current c;
    return c;
}

const QHash<QString, const Entry*>& byEnglish() {
    // Built once, on the first call; if two entries had the same English text, insert would keep
    // the later entry.
    static const QHash<QString, const Entry*> index = [] {
        QHash<QString, const Entry*> made;
        for (const Entry& e : kEntries)
            made.insert(QString::fromUtf8(e.english), &e);
        return made;
    }();
    return index;
}
} // namespace

// The span covers the whole static array in table order, which is not label number order.
std::span<const Entry> Entries() {
    return kEntries;
}

QString Text(const char* english) {
    // The table holds UTF-8, and a sentence is translated only when the caller's text matches an
    // entry exactly.
    QString text = QString::fromUtf8(english);
    const Entry* entry = byEnglish().value(text);
    // A sentence missing from the table comes back as it is, without taking the lock.
    if (!entry)
        return text;
    Current& c = current();
    QMutexLocker lock(&c.mutex);
    // A label with no text in the current set, as before any SetTexts call, yields the English.
    // Example: Text("Another copy of the program is running (%1).") finds Label148 and returns
    // that label's current text, with %1 left in place for the caller's arg.
    return c.texts.value(QLatin1String(entry->label), text);
}

// Replaces the whole set instead of merging, so a label missing from texts falls back to English
// and an empty hash restores English everywhere. The copy is made under the lock, so a Text call
// sees either the old set or the new one.
void SetTexts(const QHash<QString, QString>& texts) {
    Current& c = current();
    QMutexLocker lock(&c.mutex);
    c.texts = texts;
}

} // namespace Wording
