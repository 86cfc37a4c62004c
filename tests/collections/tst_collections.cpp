// The Photos and Gallery tabs: what they list, deleting, the shared Maximize
// toggle, Save As and Add to Gallery, through the main window's own commands.
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "catalogue/StylesPanel.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/ThumbnailList.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramFixture.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>

namespace {

const QColor kPhoto(0, 139, 139);      // Qt::darkCyan
const QColor kHair(120, 70, 30);       // TestWorkspace's hairstyle colour
const QRect kOverlay(40, 60, 100, 80); // where the test puts the hairstyle on the photo view

// Fills the whole 30 x 20 image with one colour, so any pixel read back shows it. The format is
// passed apart from the path, so a test can give a file content that disagrees with its extension.
// Returns false when Qt cannot write the file.
bool savePicture(const QString& path, const char* format, const QColor& fill = Qt::gray) {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(fill);
    return image.save(path, format);
}

// Lists hidden entries and subfolders too, leaving out "." and "..", sorted by name so results
// compare directly with sorted expected lists. For a folder that does not exist, such as the trash
// when there is none, the tests expect an empty list.
QStringList fileNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Sorted, so the order of the list's rows never affects a comparison.
QStringList captions(const ThumbnailList* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result.append(list->entry(row).caption);
    result.sort();
    return result;
}

// The luminance DC step of the first quantization table: libjpeg's table (16 at
// quality 50) scaled by the quality, 6 at 80 and 27 at 30.
int firstQuantizationStep(const QByteArray& jpeg) {
    // Takes the first marker in the file; returns -1 when there is none.
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    // The step is read five bytes past the marker: two marker bytes, two length bytes, one
    // precision and table byte, then the first table entry. So at + 5 must lie inside the data.
    if (at < 0 || at + 5 >= jpeg.size())
        return -1;
    // QByteArray::at returns a plain char, so the cast keeps a byte above 127 from turning
    // negative.
    return uchar(jpeg.at(at + 5));
}

// Each of the three channels must lie within the tolerance on its own. For example, with tolerance
// 12, (120, 70, 30) matches (131, 60, 30) but not (133, 70, 30).
bool near(QRgb pixel, const QColor& colour, int tolerance) {
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

// Each slot drives the real main window that ProgramFixture starts, through its window, ws and
// dialogs members. The tests set dialogs' next answers (nextOpenFile, nextSaveFile,
// nextSaveFilter, answerYes) before a command, then check what it recorded: questions, errors and
// how many save dialogs were shown.
class Collections : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function and every data row, so each one starts with a
    // fresh temporary home and a fresh fixture.
    void init();
    // Runs after every test function or row; it undoes what init did, in reverse order.
    void cleanup();

    void listing_data();
    void listing();
    void missingFolderGivesEmptyList();
    void deleteSelected_data();
    void deleteSelected();
    void releaseOfAnyButtonOpensPhoto_data();
    void releaseOfAnyButtonOpensPhoto();
    void ctrlAndShiftClicksOnlySelect();

    void saveAsStoresWhatTheWindowShows();
    void saveAsJpegQuality_data();
    void saveAsJpegQuality();
    void saveAsName_data();
    void saveAsName();
    void saveAsRefusesFormatThatCannotHoldThePicture_data();
    void saveAsRefusesFormatThatCannotHoldThePicture();
    void saveAsCancelled();
    void saveAsFailureKeepsEarlierFile();
    void saveAsFromKeyboardAndToolBar();

    void addToGallery();
    void addToGalleryAfterDeletionNeverOverwrites();
    void addToGalleryWithoutDocument();
    void addToGalleryWithoutFolder();
    void addToGalleryShowsHiddenPanel();

    void maximizeFromPhotosRestoreFromGallery();
    void maximizeThumbnailSize_data();
    void maximizeThumbnailSize();
    void restoreFromPhotosKeepsActiveTab();

private:
    // Starts the window and waits for its first activation; every test calls it after preparing
    // files, so the first listing already sees them.
    void start();
    // Opens a 243 x 315 photo through the Open Photo command, places the hairstyle added in init
    // and moves it to kOverlay. Returns null when no document became active.
    Document* openPhotoWithHairstyle();
    // Looks a tool button up by object name; null when there is none.
    QToolButton* button(const char* name) const;
    QTabWidget* sidePanel() const { return window->SidePanel(); }
    // Adds every row whose caption matches to the selection, keeping what is already selected; a
    // caption with no row selects nothing.
    void select(ThumbnailList* list, const QString& caption);
    // The "Tag" property of the three maximize buttons, in the order Photos, Styles, Gallery.
    QList<int> tags() const;
    // The desktop's trash lives in a home of the test's own.
    std::unique_ptr<QTemporaryDir> home;
    // The values of HOME and XDG_DATA_HOME before init changed them, put back by cleanup.
    QByteArray oldHome, oldDataHome;
};

// The environment is changed before setUp, so the program the fixture starts already sees the
// temporary home, and deleting to the trash never reaches the real one.
void Collections::init() {
    home = std::make_unique<QTemporaryDir>();
    oldHome = qgetenv("HOME");
    oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", QFile::encodeName(home->path()));
    // Makes the share folder, the parent the trash needs. The no-trash rows of deleteSelected
    // point XDG_DATA_HOME at a path whose parent is missing.
    QVERIFY(QDir(home->path()).mkpath(QStringLiteral("share")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath(QStringLiteral("share"))));
    setUp();
    // The hairstyle is drawn in kHair, which the save tests later look for in the written
    // pictures.
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(100, 80), kHair);
}

// The fixture comes down first, while the temporary home still exists; then the environment is put
// back and the folder is removed.
void Collections::cleanup() {
    tearDown();
    qputenv("HOME", oldHome);
    // qgetenv gives an empty value for a variable that was not set, so the variable is unset again
    // instead of being left set to an empty string.
    if (oldDataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
    // Destroying the QTemporaryDir removes the temporary home and any trash made in it.
    home.reset();
}

void Collections::start() {
    QVERIFY(startWindow(QSize(1000, 760)));
    // QTRY_VERIFY polls until the check passes or the timeout runs out, since first activation is
    // handled after the window shows.
    QTRY_VERIFY(!window->state().FirstActivation);
}

Document* Collections::openPhotoWithHairstyle() {
    // The open dialog will answer with this new 243 x 315 photo, filled with kPhoto.
    dialogs->nextOpenFile = ws->addPhoto(QStringLiteral("portrait.png"), 243, 315, kPhoto);
    window->command(CommandId::OpenPhoto)->trigger();
    Document* doc = window->activeDocument();
    if (!doc)
        return nullptr;
    window->placement()->PlaceHairstyle(ws->path(QStringLiteral("Styles4/Short and Light/1.GIF")));
    // A fixed geometry, so the tests know where hair and photo pixels lie in the saved picture.
    doc->hairstyleOverlay->setGeometry(kOverlay);
    return doc;
}

QToolButton* Collections::button(const char* name) const {
    return window->findChild<QToolButton*>(QLatin1String(name));
}

// Selects through the view's selection model, as a user would, without clicking and so without
// opening anything.
void Collections::select(ThumbnailList* list, const QString& caption) {
    for (int row = 0; row < list->count(); ++row)
        if (list->entry(row).caption == caption)
            list->view()->selectionModel()->select(list->model()->index(row), QItemSelectionModel::Select);
}

// toInt gives 0 for a property that was never set, which is what a fresh window is expected to
// report.
QList<int> Collections::tags() const {
    QList<int> result;
    for (const char* name : {"BTMAX1", "BTMAX2", "BTMAX3"})
        result.append(button(name)->property("Tag").toInt());
    return result;
}

// The listing test runs once for each folder.
void Collections::listing_data() {
    QTest::addColumn<QString>("folder");
    for (const char* folder : {"Photos", "Gallery"})
        QTest::newRow(folder) << QString::fromLatin1(folder);
}

// Of the nine entries, only three are expected to be listed: a picture whose content agrees with
// its extension, not hidden and not a folder. A caption is the file name without its extension, so
// 3.PNG lists as 3.
void Collections::listing() {
    QFETCH(QString, folder);
    const QString dir = ws->path(folder + QLatin1Char('/'));
    QVERIFY(savePicture(dir + QStringLiteral("anna.jpg"), "jpeg"));
    QVERIFY(savePicture(dir + QStringLiteral("photo.jpeg"), "jpeg"));
    QVERIFY(savePicture(dir + QStringLiteral("3.PNG"), "png"));
    QVERIFY(savePicture(dir + QStringLiteral("png inside.jpg"), "png")); // content and extension disagree
    QVERIFY(writeFile(dir + QStringLiteral("notes.jpg"), "just some text, not a picture"));
    QVERIFY(writeFile(dir + QStringLiteral("empty.jpg"), ""));
    QVERIFY(savePicture(dir + QStringLiteral("picture.xyz"), "png"));
    QVERIFY(savePicture(dir + QStringLiteral(".hidden.jpg"), "jpeg"));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("folder.jpg")));
    start();
    ThumbnailList* list =
        folder == QLatin1String("Photos") ? window->photos()->photoList : window->gallery()->ImageEnMView3;
    // The captions are compared sorted, so this does not check the list's own order.
    QCOMPARE(captions(list),
             (QStringList{QStringLiteral("3"), QStringLiteral("anna"), QStringLiteral("photo")}));
    // Text, empty and mislabelled files are expected to be skipped without any error message.
    QVERIFY(dialogs->errors.isEmpty());
}

// Both folders are removed before start, so the first listing meets missing folders.
void Collections::missingFolderGivesEmptyList() {
    QVERIFY(QDir(ws->path(QStringLiteral("Photos"))).removeRecursively());
    QVERIFY(QDir(ws->path(QStringLiteral("Gallery"))).removeRecursively());
    start();
    QCOMPARE(window->photos()->photoList->count(), 0);
    QCOMPARE(window->gallery()->ImageEnMView3->count(), 0);
    // Refreshing again after start must not raise errors either.
    window->gallery()->RefreshGallery();
    window->photos()->RefreshPhotos();
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(!QFileInfo::exists(ws->path(QStringLiteral("Photos")))); // never created by the lists
}

// Ten rows: for each folder, two selected files answered Yes and No, each with and without a
// trash, plus one row with nothing selected. Selected holds captions; remaining holds file names.
void Collections::deleteSelected_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<bool>("trash"); // the desktop has a trash for the folder
    const QStringList all{"a.jpg", "b.jpg", "c.jpg"};
    for (const char* folder : {"Photos", "Gallery"}) {
        const QString f = QString::fromLatin1(folder);
        for (bool trash : {true, false}) {
            const char* where = trash ? "to the trash" : "no trash";
            QTest::addRow("%s, %s: two selected, Yes", folder, where)
                << f << QStringList{"a", "c"} << true << QStringList{"b.jpg"} << trash;
            QTest::addRow("%s, %s: two selected, No", folder, where)
                << f << QStringList{"a", "c"} << false << all << trash;
        }
        QTest::addRow("%s: nothing selected, Yes", folder) << f << QStringList{} << true << all << true;
    }
}

// Deletes through each panel's own delete button and checks the question asked, the files left,
// the list's reload and what reached the trash.
void Collections::deleteSelected() {
    QFETCH(QString, folder);
    QFETCH(QStringList, selected);
    QFETCH(bool, yes);
    QFETCH(QStringList, remaining);
    QFETCH(bool, trash);
    // The trash under the XDG_DATA_HOME set in init, holding the deleted files themselves.
    const QString trashFiles = home->filePath(QStringLiteral("share/Trash/files"));
    if (!trash) // its parent missing, the trash folder cannot be made
        qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath(QStringLiteral("missing/share"))));
    const QString dir = ws->path(folder);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        QVERIFY(savePicture(dir + QLatin1Char('/') + QLatin1String(name), "jpeg"));
    start();
    const bool photos = folder == QLatin1String("Photos");
    ThumbnailList* list = photos ? window->photos()->photoList : window->gallery()->ImageEnMView3;
    for (const QString& caption : selected)
        select(list, caption);
    // The file is written after the list loaded, so the list only shows it once it has reloaded.
    QVERIFY(savePicture(dir + QStringLiteral("/added later.jpg"), "jpeg")); // shows whether the list reloads
    dialogs->answerYes = yes;
    QString question = photos ? QStringLiteral("Do you really want to DELETE the selected photo(s)?")
                              : QStringLiteral("Do you really want to DELETE the selected gallery?");
    // The files follow, as the list shows them.
    question += QLatin1Char('\n');
    // Follows the order of selectedRows, one file name per line after a blank line.
    for (int row : list->selectedRows())
        question += QLatin1Char('\n') + QFileInfo(list->entry(row).path).fileName();
    if (!trash)
        question +=
            QStringLiteral("\n\nThere is no trash for this folder: the files will be deleted for good.");
    QPushButton* deleteButton = photos ? window->photos()->BTDELETE : window->gallery()->BT_DELGALLERY;
    // With focus on the button, Space clicks it the way a keyboard user would.
    deleteButton->setFocus();
    QTest::keyClick(deleteButton, Qt::Key_Space); // from the keyboard
    // With nothing picked there is nothing to ask about.
    QCOMPARE(dialogs->questions, selected.isEmpty() ? QStringList{} : QStringList{question});
    // The list count must equal the files now in the folder, which includes the one added later,
    // so the list is expected to reload in every row, even after No or with nothing selected.
    remaining.append(QStringLiteral("added later.jpg"));
    remaining.sort();
    QCOMPARE(fileNames(dir), remaining);
    QCOMPARE(list->count(), remaining.size());
    // What went is in the trash, with where it came from, unless there is none.
    QStringList trashed;
    for (const QString& caption : selected)
        trashed.append(caption + QStringLiteral(".jpg"));
    // The trash holds exactly the deleted files, and only when there is a trash and the answer was
    // Yes.
    QCOMPARE(fileNames(trashFiles), trash && yes ? trashed : QStringList{});
    // Each trashed file's info file must name where it came from. The path is percent-encoded with
    // "/" kept as it is, so a name like "a b.jpg" would appear as "a%20b.jpg".
    for (const QString& name : fileNames(trashFiles)) {
        const QByteArray info =
            readAll(home->filePath(QStringLiteral("share/Trash/info/%1.trashinfo").arg(name)));
        QVERIFY2(info.contains(QUrl::toPercentEncoding(dir + QLatin1Char('/') + name, "/")),
                 info.constData());
    }
}

// The button is stored as an int and turned back into Qt::MouseButton in the test.
void Collections::releaseOfAnyButtonOpensPhoto_data() {
    QTest::addColumn<int>("mouseButton");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void Collections::releaseOfAnyButtonOpensPhoto() {
    QFETCH(int, mouseButton);
    const QString path = ws->addPhoto(QStringLiteral("only.png"), 50, 60, kPhoto);
    start();
    // Set to a non-zero value, so the test can see that opening a photo resets it to 0.
    window->state().NextStyleNumber = 5;
    ThumbnailList* list = window->photos()->photoList;
    QCOMPARE(list->count(), 1);
    const QPoint centre = list->view()->visualRect(list->model()->index(0)).center();
    // mouseClick presses and releases at the centre of the only row; the release is expected to
    // open the photo whichever button was used.
    QTest::mouseClick(list->view()->viewport(), Qt::MouseButton(mouseButton), {}, centre);
    QCOMPARE(window->documents().size(), 1);
    QCOMPARE(window->activeDocument()->model().photoFile(), path);
    QCOMPARE(window->state().PhotoFileName, path);
    QCOMPARE(window->state().NextStyleNumber, 0);
    QCOMPARE(window->activeDocument()->model().origin(), PhotoOrigin::File);
    // Once a photo is open from a file, Save As is expected to be enabled.
    QVERIFY(window->command(CommandId::SaveAs)->isEnabled());
}

void Collections::ctrlAndShiftClicksOnlySelect() {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        ws->addPhoto(QLatin1String(name), 40, 50, kPhoto);
    start();
    ThumbnailList* list = window->photos()->photoList;
    QCOMPARE(list->count(), 5);
    // Clicks the centre of a row's cell with the given modifiers.
    auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint centre = list->view()->visualRect(list->model()->index(row)).center();
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, modifiers, centre);
    };
    // Sorted, so the checks ignore the order in which rows were selected.
    auto selected = [&] {
        QList<int> rows = list->selectedRows();
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Trace: Ctrl on 1 and 3 gives {1, 3}; Ctrl on 1 again gives {3}; Shift on 0 replaces that
    // with the range 0 to 1, 1 being the last Ctrl-clicked row though no longer selected;
    // Ctrl+Shift on 4 adds 1 to 4, giving 0 to 4.
    click(1, Qt::ControlModifier);
    click(3, Qt::ControlModifier);
    QCOMPARE(selected(), (QList<int>{1, 3}));
    click(1, Qt::ControlModifier); // toggles off again
    QCOMPARE(selected(), (QList<int>{3}));
    click(0, Qt::ShiftModifier); // the range from the last Ctrl-click, instead of what was selected
    QCOMPARE(selected(), (QList<int>{0, 1}));
    click(4, Qt::ControlModifier | Qt::ShiftModifier); // adds a range
    QCOMPARE(selected(), (QList<int>{0, 1, 2, 3, 4}));
    // No click with a modifier may open a document.
    QVERIFY(window->documents().isEmpty());
    // A plain click opens the photo, as always.
    click(2, Qt::NoModifier);
    QCOMPARE(window->documents().size(), 1);
}

// Saves as PNG, so pixel colours can be compared exactly, unlike the JPEG checks in addToGallery.
void Collections::saveAsStoresWhatTheWindowShows() {
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    QCOMPARE(window->photos()->photoList->count(), 0); // listed before the photo was written
    const QString target = ws->path(QStringLiteral("Photos/result.png"));
    dialogs->nextSaveFile = target;
    window->command(CommandId::SaveAs)->trigger();

    QCOMPARE(dialogs->saveDialogs, 1);
    const Dialogs::SaveRequest& request = dialogs->lastSaveRequest;
    // The dialog opens in the program's Photos folder, with the JPEG filter selected and quality
    // 80 offered.
    QCOMPARE(request.file.initialFolder, ws->programDir() + QStringLiteral("Photos"));
    QVERIFY(request.file.filters.at(request.filterIndex).startsWith(QStringLiteral("JPEG files")));
    QCOMPARE(request.jpegQuality, 80);
    // Only formats that hold a picture of the window's size, which is more than 256 pixels high.
    QVERIFY(doc->height() > 256);
    // No ICO or CUR entry is offered, since the window is more than 256 pixels high.
    QCOMPARE(request.file.filters,
             (QStringList{"All graphics (*.jpg *.jpeg *.gif *.tif *.tiff *.png *.bmp)",
                          "JPEG files (*.jpg *.jpeg)", "GIF files (*.gif)", "TIFF files (*.tif *.tiff)",
                          "PNG files (*.png)", "BMP files (*.bmp)"}));
    QVERIFY(dialogs->questions.isEmpty()); // a new name is created without asking

    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    const QImage saved(target);
    QCOMPARE(saved.size(), doc->size()); // the client area, not the photo
    // A point in the middle of the overlay, a third of the way down, mapped from overlay to window
    // coordinates.
    const QPoint hair =
        doc->hairstyleOverlay->mapTo(doc, QPoint(kOverlay.width() / 2, kOverlay.height() / 3));
    QCOMPARE(QColor(saved.pixel(hair)), kHair);
    // The point (20, 30) on the photo view, half way to the overlay's corner at (40, 60), so the
    // hairstyle cannot cover it.
    const QPoint photo = doc->photoView->mapTo(doc, QPoint(kOverlay.left() / 2, kOverlay.top() / 2));
    QCOMPARE(QColor(saved.pixel(photo)), kPhoto);
    QCOMPARE(captions(window->photos()->photoList),
             (QStringList{QStringLiteral("portrait"), QStringLiteral("result")})); // reloaded
}

void Collections::saveAsJpegQuality_data() {
    QTest::addColumn<int>("quality"); // set in the dialog; -1: left as offered
    QTest::addColumn<int>("step");
    QTest::newRow("offered 80") << -1 << 6;
    QTest::newRow("set to 30") << 30 << 27;
}

// Checks the quality actually used through the quantization step written into the file.
void Collections::saveAsJpegQuality() {
    QFETCH(int, quality);
    QFETCH(int, step);
    start();
    QVERIFY(openPhotoWithHairstyle());
    const QString target = ws->path(QStringLiteral("out.jpg")); // outside Photos: still reloads, no harm
    dialogs->nextSaveFile = target;
    dialogs->nextSaveQuality = quality;
    // The Save As button command is expected to show the same dialog as Save As.
    window->command(CommandId::SaveAsButton)->trigger();
    const QByteArray jpeg = readAll(target);
    // Every JPEG file starts with these three bytes, so a file in another format fails here.
    QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
    QCOMPARE(firstQuantizationStep(jpeg), step);
}

// Each row types a name in Photos, where earlier.png already exists, and says what should be
// written.
void Collections::saveAsName_data() {
    QTest::addColumn<QString>("typed");   // in Photos
    QTest::addColumn<QString>("filter");  // the start of the filter chosen; empty: the one offered
    QTest::addColumn<bool>("answerYes");  // to a question about replacing
    QTest::addColumn<QString>("written"); // empty: nothing
    QTest::addColumn<int>("shown");       // times the save dialog was shown
    QTest::newRow("no extension, offered filter") << "anna"
                                                  << "" << true << "anna.jpg" << 1;
    QTest::newRow("no extension, PNG chosen") << "anna"
                                              << "PNG" << true << "anna.png" << 1;
    QTest::newRow("no extension, TIFF chosen") << "anna"
                                               << "TIFF" << true << "anna.tif" << 1;
    // Under "All graphics" the name gets .jpg, the first pattern that filter lists, as TIFF's
    // gives .tif.
    QTest::newRow("no extension, All graphics") << "anna"
                                                << "All" << true << "anna.jpg" << 1;
    // A typed extension is kept, with its case, even under the JPEG filter.
    QTest::newRow("typed extension kept") << "anna.BMP"
                                          << "JPEG" << true << "anna.BMP" << 1;
    QTest::newRow("existing file, replace") << "earlier.png"
                                            << "" << true << "earlier.png" << 1;
    QTest::newRow("existing file, No: back to the dialog") << "earlier.png"
                                                           << "" << false << "" << 2;
    // Completing "earlier" to earlier.png must still ask before replacing it.
    QTest::newRow("completed to an existing name") << "earlier"
                                                   << "PNG" << true << "earlier.png" << 1;
}

// Checks the name Save As writes, the replace question and that nothing else in Photos changes.
void Collections::saveAsName() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(bool, answerYes);
    QFETCH(QString, written);
    QFETCH(int, shown);
    const QString earlier = ws->path(QStringLiteral("Photos/earlier.png"));
    QVERIFY(savePicture(earlier, "png"));
    const QByteArray earlierBytes = readAll(earlier);
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    const QStringList before = fileNames(ws->path(QStringLiteral("Photos")));
    dialogs->answerYes = answerYes;
    dialogs->nextSaveFile = ws->path(QStringLiteral("Photos/") + typed);
    // -1 keeps the filter the dialog offers.
    dialogs->nextSaveFilter = -1;
    if (!filter.isEmpty()) {
        // The same list the save dialog will offer for this window size, so the index found
        // matches the dialog's entries.
        const QStringList filters =
            PictureSaving::SaveDialogFilters(doc->size()); // what the dialog will offer
        // The last filter starting with the prefix is used; every prefix in the rows matches only
        // one filter.
        for (int i = 0; i < filters.size(); ++i)
            if (filters.at(i).startsWith(filter))
                dialogs->nextSaveFilter = i;
        QVERIFY(dialogs->nextSaveFilter >= 0);
    }
    window->command(CommandId::SaveAs)->trigger();

    QCOMPARE(dialogs->saveDialogs, shown);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    // A replace question is expected when the result is earlier.png, and in the No row, where the
    // dialog is shown a second time.
    const bool replacing = written == QLatin1String("earlier.png") || (written.isEmpty() && shown == 2);
    // Exactly one question is expected, even in the No row.
    QCOMPARE(dialogs->questions,
             replacing
                 ? QStringList{QStringLiteral("earlier.png already exists.\nDo you want to replace it?")}
                 : QStringList{});
    // A new name adds one file; replacing earlier.png adds none.
    QStringList expected = before;
    if (!written.isEmpty() && !expected.contains(written))
        expected.append(written);
    expected.sort();
    QCOMPARE(fileNames(ws->path(QStringLiteral("Photos"))), expected);
    // When nothing is written, earlier.png must remain byte for byte as it was.
    if (written.isEmpty()) {
        QCOMPARE(readAll(earlier), earlierBytes);
        return;
    }
    // The file is read back by its content; its size must be the window's client area, not the
    // photo's.
    const Pictures::LoadResult saved = Pictures::LoadPhoto(ws->path(QStringLiteral("Photos/") + written));
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QCOMPARE(saved.image.size(), doc->size());
}

void Collections::saveAsRefusesFormatThatCannotHoldThePicture_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("ICO") << "picture.ico";
    QTest::newRow("CUR") << "picture.cur";
}

// The name is typed even though the filters leave these formats out, so the check on the picture's
// size has to catch it.
void Collections::saveAsRefusesFormatThatCannotHoldThePicture() {
    QFETCH(QString, name);
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    QVERIFY(doc->height() > 256);
    const QStringList before = fileNames(ws->path(QStringLiteral("Photos")));
    dialogs->nextSaveFile = ws->path(QStringLiteral("Photos/") + name);
    window->command(CommandId::SaveAs)->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    const QString& error = dialogs->errors.constFirst();
    // The one error must name the file, the 256 x 256 limit and the picture's own size as width x
    // height.
    QVERIFY2(error.contains(name) && error.contains(QStringLiteral("at most 256 x 256 pixels")) &&
                 error.contains(QStringLiteral("%1 x %2").arg(doc->width()).arg(doc->height())),
             qPrintable(error));
    // Nothing is written, not even a partial file.
    QCOMPARE(fileNames(ws->path(QStringLiteral("Photos"))), before);
}

void Collections::saveAsCancelled() {
    start();
    QVERIFY(openPhotoWithHairstyle());
    const QStringList before = fileNames(ws->path(QStringLiteral("Photos")));
    const int listed = window->photos()->photoList->count();
    // Written behind the list's back, so a reload would show in the list count.
    ws->addPhoto(QStringLiteral("behind the list.png"), 10, 10, Qt::red);
    // With no file to give, the save dialog ends as if cancelled.
    dialogs->nextSaveFile.clear();
    window->command(CommandId::SaveAs)->trigger();
    QCOMPARE(dialogs->saveDialogs, 1);
    // The folder only gains the photo added above.
    QCOMPARE(fileNames(ws->path(QStringLiteral("Photos"))).size(), before.size() + 1);
    QCOMPARE(window->photos()->photoList->count(), listed); // not reloaded
    QVERIFY(dialogs->errors.isEmpty());
}

void Collections::saveAsFailureKeepsEarlierFile() {
    // Tests run as root, where a read-only folder does not stop a write: a file
    // size limit fails the write as a full disk would.
    start();
    QVERIFY(openPhotoWithHairstyle());
    const QString earlier = ws->path(QStringLiteral("Photos/earlier.bmp"));
    QVERIFY(savePicture(earlier, "bmp"));
    const QByteArray before = readAll(earlier);
    const QStringList folderBefore = fileNames(ws->path(QStringLiteral("Photos")));
    dialogs->nextSaveFile = earlier;
    {
        // The limit object lives only inside this block, so it is gone before the files are read
        // back below.
        FileSizeLimit limit(4096); // a 24-bit BMP of the window is far larger
        window->command(CommandId::SaveAs)->trigger();
    }
    QCOMPARE(dialogs->errors.size(), 1);
    // The error names the target with native separators.
    QVERIFY2(dialogs->errors.constFirst().contains(QDir::toNativeSeparators(earlier)),
             qPrintable(dialogs->errors.constFirst()));
    // The earlier file must be unchanged and no other file may be left in the folder, so a failed
    // write must not have touched the target first.
    QCOMPARE(readAll(earlier), before);
    QCOMPARE(fileNames(ws->path(QStringLiteral("Photos"))), folderBefore);
}

void Collections::saveAsFromKeyboardAndToolBar() {
    start();
    QVERIFY(openPhotoWithHairstyle());
    // Save As is bound to Ctrl+S.
    QCOMPARE(window->command(CommandId::SaveAs)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    const QString target = ws->path(QStringLiteral("Photos/from toolbar.png"));
    dialogs->nextSaveFile = target;
    // The toolbar button is found by its object name; clicking it must show the save dialog and
    // write the file.
    auto* toolButton = window->findChild<QToolButton*>(QStringLiteral("BT_SALVAR"));
    QVERIFY(toolButton);
    toolButton->click();
    QCOMPARE(dialogs->saveDialogs, 1);
    QVERIFY(QFileInfo::exists(target));
}

// Adds three existing gallery pictures, then checks the next number, the JPEG quality, the content
// and the switch to the Gallery tab.
void Collections::addToGallery() {
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        QVERIFY(savePicture(ws->path(QStringLiteral("Gallery/")) + QLatin1String(name), "jpeg"));
    start();
    Document* doc = openPhotoWithHairstyle();
    QVERIFY(doc);
    // Shows the Styles page first, so the switch to Gallery can be seen.
    window->showSidePage(SidePage::Styles, false);
    window->command(CommandId::GalleryPageButton)->trigger();

    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join('\n')));
    // The new picture takes the number after the highest one: 1 to 3 give 4.
    QCOMPARE(fileNames(ws->path(QStringLiteral("Gallery"))),
             (QStringList{"1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    const QString stored = ws->path(QStringLiteral("Gallery/4.jpg"));
    const QByteArray jpeg = readAll(stored);
    QVERIFY(jpeg.startsWith("\xFF\xD8\xFF"));
    // A step of 6 means quality 80.
    QCOMPARE(firstQuantizationStep(jpeg), 6); // quality 80
    const QImage picture = QImage::fromData(jpeg);
    QCOMPARE(picture.size(), doc->size());
    const QPoint hair =
        doc->hairstyleOverlay->mapTo(doc, QPoint(kOverlay.width() / 2, kOverlay.height() / 3));
    // A tolerance of 12 per channel allows for JPEG loss.
    QVERIFY(near(picture.pixel(hair), kHair, 12));
    const QPoint photo = doc->photoView->mapTo(doc, QPoint(kOverlay.left() / 2, kOverlay.top() / 2));
    QVERIFY(near(picture.pixel(photo), kPhoto, 12));
    QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Gallery));
    // The gallery list reloaded and shows four pictures.
    QCOMPARE(window->gallery()->ImageEnMView3->count(), 4);
}

// After deleting 1.jpg two files remain. Numbering by count would give 3.jpg and overwrite it, but
// the highest number, 3, gives 4.jpg, then 5.jpg.
void Collections::addToGalleryAfterDeletionNeverOverwrites() {
    const QString gallery = ws->path(QStringLiteral("Gallery/"));
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        QVERIFY(savePicture(gallery + QLatin1String(name), "jpeg", Qt::yellow));
    const QByteArray third = readAll(gallery + QStringLiteral("3.jpg"));
    start();
    QVERIFY(openPhotoWithHairstyle());
    select(window->gallery()->ImageEnMView3, QStringLiteral("1"));
    window->gallery()->BT_DELGALLERY->click();
    QCOMPARE(fileNames(gallery), (QStringList{"2.jpg", "3.jpg"}));
    window->command(CommandId::GalleryPageButton)->trigger();
    QCOMPARE(fileNames(gallery), (QStringList{"2.jpg", "3.jpg", "4.jpg"}));
    // The yellow 3.jpg keeps its exact bytes.
    QCOMPARE(readAll(gallery + QStringLiteral("3.jpg")), third);
    window->command(CommandId::GalleryPageButton)->trigger();
    QCOMPARE(fileNames(gallery), (QStringList{"2.jpg", "3.jpg", "4.jpg", "5.jpg"}));
}

// With no open document, the command only switches to the Gallery tab: it writes nothing and shows
// no error.
void Collections::addToGalleryWithoutDocument() {
    start();
    window->showSidePage(SidePage::Photos, false);
    window->command(CommandId::GalleryPageButton)->trigger();
    QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Gallery));
    QVERIFY(fileNames(ws->path(QStringLiteral("Gallery"))).isEmpty());
    QVERIFY(dialogs->errors.isEmpty());
}

// With no Gallery folder, one error names Gallery/1.jpg; the folder is not created, yet the tab
// still switches.
void Collections::addToGalleryWithoutFolder() {
    QVERIFY(QDir(ws->path(QStringLiteral("Gallery"))).removeRecursively());
    start();
    QVERIFY(openPhotoWithHairstyle());
    window->command(CommandId::GalleryPageButton)->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.constFirst().contains(
                 QDir::toNativeSeparators(ws->path(QStringLiteral("Gallery/1.jpg")))),
             qPrintable(dialogs->errors.constFirst()));
    QVERIFY(!QFileInfo::exists(ws->path(QStringLiteral("Gallery"))));
    QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Gallery));
}

void Collections::addToGalleryShowsHiddenPanel() {
    start();
    QVERIFY(openPhotoWithHairstyle());
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("SidePanelDock"));
    // Hides the side panel dock, so the test can see Add to Gallery show it again.
    window->command(CommandId::SidePanelButton)->trigger();
    QVERIFY(dock->isHidden());
    window->command(CommandId::GalleryPageButton)->trigger();
    QVERIFY(!dock->isHidden());
    // An empty gallery starts at 1.jpg.
    QCOMPARE(fileNames(ws->path(QStringLiteral("Gallery"))), QStringList{"1.jpg"});
}

// The maximize toggle is shared: a button on one page changes the tags and the thumbnail sizes on
// all three, and a button on another page undoes it.
void Collections::maximizeFromPhotosRestoreFromGallery() {
    // The maximized thumbnail size is read from this registry value.
    Registry::WriteValue(QStringLiteral("ThumbsSize"), QStringLiteral("100"));
    ws->addPhoto(QStringLiteral("p.png"), 40, 40, kPhoto);
    start();
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("SidePanelDock"));
    const QList<ThumbnailList*> lists{window->photos()->photoList, window->styles()->stylesList,
                                      window->gallery()->ImageEnMView3};
    QCOMPARE(tags(), (QList<int>{0, 0, 0}));

    window->photos()->BTMAX1->click();
    QCOMPARE(tags(), (QList<int>{1, 1, 1}));
    QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Photos));
    for (ThumbnailList* list : lists)
        QCOMPARE(list->thumbnailSize(), 100);
    // QTRY because the layout changes only after events are processed.
    QTRY_VERIFY(window->MdiArea()->isHidden());
    QTRY_VERIFY(dock->width() > window->width() * 9 / 10); // over the whole client area
    QCOMPARE(window->photos()->photoList->count(), 1);

    window->showSidePage(SidePage::Gallery, true);
    // The Gallery page's button restores: tags back to 0, every list at 49 whatever the registry
    // holds, the MDI area shown again and the panel 200 wide at the window's right edge.
    window->gallery()->BTMAX3->click();
    QCOMPARE(tags(), (QList<int>{0, 0, 0}));
    QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Gallery));
    for (ThumbnailList* list : lists)
        QCOMPARE(list->thumbnailSize(), 49);
    QVERIFY(window->MdiArea()->isVisible());
    QTRY_COMPARE(sidePanel()->width(), 200);
    QTRY_COMPARE(dock->geometry().right(), window->rect().right()); // at the right edge
}

// Rows give the stored ThumbsSize string and what the three lists and the toggle should show after
// Styles' maximize button is clicked.
void Collections::maximizeThumbnailSize_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expectedSize"); // in all three lists
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<bool>("error");
    QTest::newRow("100") << "100" << 100 << true << false;
    // Spaces around the number are ignored.
    QTest::newRow("140 with spaces") << " 140 " << 140 << true << false;
    // An empty value still maximizes but leaves the size at 49.
    QTest::newRow("empty keeps the size") << "" << 49 << true << false;
    // Text that is not a number gives one error that quotes it, and nothing is maximized.
    QTest::newRow("not a number: error, stays normal") << "big" << 49 << false << true;
}

void Collections::maximizeThumbnailSize() {
    QFETCH(QString, stored);
    QFETCH(int, expectedSize);
    QFETCH(bool, maximized);
    QFETCH(bool, error);
    Registry::WriteValue(QStringLiteral("ThumbsSize"), stored);
    start();
    window->styles()->BTMAX2->click();
    QCOMPARE(dialogs->errors.size(), error ? 1 : 0);
    if (error)
        QVERIFY(dialogs->errors.constFirst().contains(QStringLiteral("'big'")));
    QCOMPARE(tags(), maximized ? (QList<int>{1, 1, 1}) : (QList<int>{0, 0, 0}));
    QCOMPARE(window->MdiArea()->isHidden(), maximized);
    QCOMPARE(window->photos()->photoList->thumbnailSize(), expectedSize);
    QCOMPARE(window->styles()->stylesList->thumbnailSize(), expectedSize);
    QCOMPARE(window->gallery()->ImageEnMView3->thumbnailSize(), expectedSize);
    // When maximized, the Styles page, where the click happened, stays current.
    if (maximized)
        QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Styles));
}

// Maximizes from Styles, moves to Gallery, then restores with the Photos page's button: the tags
// go back to 0, Gallery stays the current page and the sizes go back to 49.
void Collections::restoreFromPhotosKeepsActiveTab() {
    Registry::WriteValue(QStringLiteral("ThumbsSize"), QStringLiteral("80"));
    start();
    window->styles()->BTMAX2->click();
    window->showSidePage(SidePage::Gallery, false);
    window->photos()->BTMAX1->click();
    QCOMPARE(tags(), (QList<int>{0, 0, 0}));
    QCOMPARE(sidePanel()->currentIndex(), int(SidePage::Gallery));
    QCOMPARE(window->styles()->stylesList->thumbnailSize(), 49);
}

// QTEST_MAIN makes the application object and runs every private slot in order, with init and
// cleanup around each one.
QTEST_MAIN(Collections)
#include "tst_collections.moc"
