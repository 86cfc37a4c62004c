/*
 * Keeps the English texts of the program's messages in the main window as hidden QLabel children
 * and reads them back by object name. Create builds one label for each kMessages entry and one for
 * each Wording entry. Text and WordingTexts then look those labels up, so they return whatever
 * caption a label carries at the time of the call. Create must run on the window before either
 * lookup; otherwise every lookup gives an empty string.
 */
#include "localization/MessageLabels.h"

#include "components/platform/Wording.h"

#include <QLabel>
#include <QWidget>

namespace MessageLabels {
namespace {
// One hidden label: the object name Text finds it by, and its English caption.
struct Message {
    const char* label;
    const char* text;
};
// Order does not matter, because lookups go by name. Callers fill %1 and %2 with QString::arg, so
// a caption must keep its placeholders. A leading & is Qt's mnemonic marker, and Text returns it
// as part of the caption.
constexpr Message kMessages[] = {
    {"Label1", "File not found."},
    {"Label2", "There is no bitmap in the clipboard."},
    {"Label3", "Twain acquire failed."},
    {"Label4", "First click on a photo, then choose a hairstyle!"},
    {"Label5", "Print Preview"},
    {"Label6", "Do you really want to DELETE the selected photo(s)?"},
    {"Label9", "This photo is already deleted."},
    {"Label10", "Do you really want to DELETE the selected gallery?"},
    {"Label11", "You must select a rectangle before you crop it."},
    {"Label12", "&Print"},
    {"Label13", "&Next Screen"},
    {"Label14", "&Return"},
    {"Label15", "Gallery"},
    {"Label16", "Reset to the default colors and options?"},
    {"Label17", "The options could not be saved: %1 cannot be written."},
    {"Label18", "These stored colors are not colors, so their buttons keep the designed colors: %1"},
    {"Label19", "No update address is set. Enter it in Tools > Preferences, under \"Update address\"."},
    {"Label20", "You have the latest version (%1)."},
    {"Label21", "Version %1 is available; you have %2."},
    {"Label22", "&Open Download Page"},
    {"Label23", "The update check failed: %1"},
    {"Label24", "the update address must start with https://."},
    {"Label25", "the update server %1 was not found."},
    {"Label26", "the update server could not be reached (%1)."},
    {"Label27", "the secure connection to the update server failed (%1)."},
    {"Label28", "the update server did not answer within %1 seconds."},
    {"Label29", "the update server answered %1."},
    {"Label30", "the version document is larger than %1 KB."},
    {"Label31", "the version document cannot be read (%1)."},
    {"Label32", "the version document has no valid \"%1\"."},
    {"Label33", "the update server sent the request on to %1, which is not an https:// address."},
    {"Label34", "Checking for a newer version..."},
    {"Label35", "Released: %1"},
    {"Label36", "There is no trash for this folder: the files will be deleted for good."},
    {"Label37", "The photo \"%1\" has changes that are not saved or added to the gallery. Save them?"},
    {"Label38", "The hairstyle %1 cannot be read; the sheet goes on without it."},
    {"Label39", "The gallery picture %1 cannot be read; the sheet goes on without it."},
    {"Label40", "Filling the sheet..."},
    {"Label42", "There is no printer to print on. Install a printer or choose one in Print Setup, or save "
                "the page with \"Save as PDF\"."},
    {"Label43", "Printing on %1 failed."},
    {"Label44", "The PDF file could not be saved: %1 cannot be written."},
    {"Label45", "Save as PDF"},
    {"Label46", "PDF files (*.pdf)"},
    {"Label56", "Your workspace folder %1 cannot be set up, so photos and gallery pictures cannot be saved."},
    {"Label57", "Velmora is already running but does not answer. Wait until it has finished its work, or "
                "close it, and try again."},
    {"Label76", "Reading the settings of %1..."},
    {"Label77", "Scanning the preview on %1..."},
    {"Label78", "Scanner %1: %2"},
    {"Label79", "%1 x %2 pixels"},
    {"Label68",
     "No face was found in this photo, so the hairstyle was not fitted. A photo taken from the front, "
     "with the whole face in view, works best."},
    {"Label69",
     "This photo is too small to find a face in: it needs at least %1 pixels on its shorter side."},
    {"Label70",
     "The hairstyle cannot be fitted to the face: the face detection file %1 is missing. Install the "
     "package opencv-data."},
    {"Label71", "This hairstyle has no opening for the face, so it cannot be fitted to the face."},
    {"Label52", "The help pages were not found in %1."},
    {"Label53", "This link leads out of the help and was not opened: %1"},
    {"Label54", "The help page %1 was not found."},
    {"Label55", "No program was found to open %1."},
    {"Label64", "Step %1"},
    {"Label65", "Step %1 (current)"},
    {"Label66", "Open a photo to see its steps."},
    {"Label67", "Undo memory of all photos: %1 MB of %2 MB"},
    {"Label72", "The full-size picture cannot be made. %1"},
    {"Label73", "Export Full Size"},
    {"Label74", "The full-size picture would be %1 x %2 pixels, more than the program can make."},
    {"Label75", "The full-size picture is written as JPEG or PNG only; \"%1\" names neither."},
    {"Label80", "The new hairstyle cannot be saved in the folder %1: %2"},
    {"Label81", "The face finder's data file %1 is missing, so the photo must be fitted by hand."},
    {"Label83", "%1 x %2 pixels"},
    {"Label200", "Pasted photo %1"},
    {"Label201", "Scan %1"},
    {"Label202", "and %1 more"},
    {"Label203", "Add to the gallery: %1"},
    {"Label204", "Added to the gallery as %1."},
    {"Label205", "Close the Styles Creator Wizard? The hairstyle you are making will be lost."},
    {"Label206", "First brush over some of the hair with the Hair Brush (and over some background with the "
                 "Background Brush), then click Find Hair."},
    {"Label207", "The new hairstyle was saved as %1 in your own styles (User, %2). It is selected on the "
                 "Styles tab."},
    {"Label320", "Finding the client's own hair..."},
    {"Label321", "Hiding the client's own hair..."},
    {"Label322", "No face was found on this photo, so the client's own hair cannot be found. Select it with "
                 "Lasso Select instead."},
    {"Label323", "No hair was found around the face: the head may be shaved or bald, or the hair may have "
                 "the colour of what surrounds it. Select it with Lasso Select instead."},
    {"Label324", "The face cannot be looked for: the file %1 is missing. Reinstall the program."},
    {"Label325", "This photo is too small to find a face on."},
    {"Label326", "None of the client's own hair lies outside the hairstyle."},
};
} // namespace

// Every label is created hidden as a direct child of mainWindow, so the window owns and deletes
// them and the direct-child search in Text finds them. A second call on the same window adds a
// second label under each name.
void Create(QWidget* mainWindow) {
    const auto add = [mainWindow](const char* name, const char* text) {
        // Captions are read as UTF-8, object names as Latin-1.
        auto* label = new QLabel(QString::fromUtf8(text), mainWindow);
        label->setObjectName(QLatin1String(name));
        label->hide();
    };
    for (const Message& m : kMessages)
        add(m.label, m.text);
    // Wording entries get their labels the same way, with their English sentence as the caption,
    // after the message labels.
    for (const Wording::Entry& e : Wording::Entries())
        add(e.label, e.english);
}

// Builds one entry per Wording label, keyed by the label name. Each value is the label's current
// caption, or an empty string when no such label exists, for example before Create has run.
QHash<QString, QString> WordingTexts(const QWidget* mainWindow) {
    QHash<QString, QString> texts;
    for (const Wording::Entry& e : Wording::Entries()) {
        const QString label = QLatin1String(e.label);
        texts.insert(label, Text(mainWindow, label));
    }
    return texts;
}

// Searches only the window's direct children, so a widget with the same name deeper in the window
// is not found. A name with no match gives an empty QString rather than an error.
QString Text(const QWidget* mainWindow, const QString& label) {
    if (const auto* found = mainWindow->findChild<QLabel*>(label, Qt::FindDirectChildrenOnly))
        return found->text();
    return {};
}

} // namespace MessageLabels
