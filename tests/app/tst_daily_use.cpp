// What a new user meets in the first minutes and every day after: the hint in
// the empty work area, windows named after their photos, deletions that ask
// with No ready and the files named, the keys and clicks people are used to,
// and the small texts that must say the same as the buttons.
#include "about/AboutBox.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "components/platform/Dialogs.h"
#include "components/printing/PicturePrintDialog.h"
#include "components/printing/PicturePrinting.h"
#include "components/widgets/ThumbnailList.h"
#include "core/Document.h"
#include "sheets/SheetWindow.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// The sample portrait kept with the project's workspace files; startHintOpensTheSample copies it
// into the test workspace only for rows that want it, so the sample button can be checked both
// present and absent.
const QString kSample = QStringLiteral(VELMORA_WORKSPACE_DIR "/Photos/astronaut-portrait.jpg");
// Separator between the hairstyle part and the photo part of a document caption; expected captions
// are built as, say, "1 - S4: Short and Light" + kDash + "Pasted photo 1".
const QString kDash = QStringLiteral(" \u2014 ");

// With VELMORA_SHOTS naming a folder, what the user sees is kept there as a picture.
void shot(QWidget* widget, const QString& name) {
    // An unset or empty variable turns every shot off, so ordinary runs write no files and spend
    // no waiting time.
    const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
    if (folder.isEmpty())
        return;
    // On a real display the whole screen, so a message box shows over its window,
    // once the server has the last paint.
    QTest::qWait(300);
    // On the X11 platform, window id 0 grabs the whole screen, so a modal box drawn over the main
    // window is in the picture; on any other platform only the widget's top-level window is
    // grabbed.
    const QPixmap picture = QGuiApplication::platformName() == QLatin1String("xcb")
                                ? widget->screen()->grabWindow(0)
                                : widget->window()->grab();
    // Saved as <folder>/<name>.png; the result of save is ignored, so a shot can never fail a
    // test.
    picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// What the next real message box showed before Return answered it.
struct AnsweredBox {
    bool shown = false;
    QString text;
    // Stays NoButton until a box is seen; it is then read through standardButton() on the box's
    // default button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the next message box with Return, as a hasty user does.
void answerWithReturn(AnsweredBox* seen, const QString& shotName) {
    QTimer::singleShot(0, qApp, [seen, shotName] {
        // If the active modal widget is not a QMessageBox, or there is none, seen is left as it
        // was and nothing is answered.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Everything is read before the key press, because Return closes the box and its text is
        // gone afterwards.
        seen->shown = true;
        seen->text = box->text();
        seen->defaultButton = box->standardButton(box->defaultButton());
        QTest::qWait(50); // painted, for the picture
        shot(box, shotName);
        // Return presses the default button, so the answer is whatever the box made its default:
        // with No as default, the deletion is refused and every file stays.
        QTest::keyClick(box, Qt::Key_Return);
    });
}

} // namespace

// ProgramFixture is a private base; each test builds its workspace, then starts the window through
// start(). Slots ending in _data give the rows for the slot of the same name.
class DailyUse : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startHintOpensTheSample_data();
    void startHintOpensTheSample();
    void captionsNameThePhoto_data();
    void captionsNameThePhoto();
    void deletionAsksWithNoReady_data();
    void deletionAsksWithNoReady();
    void quitKeys_data();
    void quitKeys();
    void photoOpensOncePerDoubleClick_data();
    void photoOpensOncePerDoubleClick();
    void printPreviewButtonsAreUniqueAndTell_data();
    void printPreviewButtonsAreUniqueAndTell();
    void printSetupHasOneName_data();
    void printSetupHasOneName();
    void printUnitsFollowTheLocale_data();
    void printUnitsFollowTheLocale();
    void aboutShowsVersionAndBuildDate_data();
    void aboutShowsVersionAndBuildDate();
    void fileFiltersNamePatternsOnce_data();
    void fileFiltersNamePatternsOnce();

private:
    // Both language files must be in the workspace before the window starts, or Ctrl+Alt+P would
    // have no Portuguese file to switch to.
    void copyLanguageFiles();
    // Starts the window at the size given, active, in the language given ("" stays English).
    bool start(QSize size, const QString& language = {});
    void press(int key, Qt::KeyboardModifiers modifiers);
    QPoint thumbnailCentre(ThumbnailList* list, int row) const;
    void clickThumbnail(ThumbnailList* list, int row, Qt::KeyboardModifiers modifiers = {});
    int rowOf(ThumbnailList* list, const QString& caption) const;
    SheetWindow* openSheet();
};

void DailyUse::init() {
    setUp();
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(60, 50));
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("2.GIF"),
                     QSize(60, 50));
}

// Sheet windows are deleted before tearDown so openSheet in a later test can only find the sheet
// that test opened; the default locale goes back to C because printUnitsFollowTheLocale changes
// it.
void DailyUse::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SheetWindow*>(w))
            delete w;
    tearDown();
    QLocale::setDefault(QLocale::c());
}

void DailyUse::copyLanguageFiles() {
    for (const char* name : {"English.ini", "Portugues.ini"})
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + QLatin1String(name),
                            ws->path(QLatin1String(name))));
}

// Returns false at the first step that fails, so the caller's QVERIFY reports it; waiting for
// FirstActivation to clear keeps keys from being typed before start-up work is done.
bool DailyUse::start(QSize size, const QString& language) {
    copyLanguageFiles();
    if (!startWindow(size))
        return false;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return false;
    if (!QTest::qWaitFor([this] { return !window->state().FirstActivation; }))
        return false;
    // Only the exact name "Portugues" switches language; any other value, including empty, leaves
    // the program in English.
    if (language == QLatin1String("Portugues"))
        press(Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    return true;
}

// The main window is made active before every key, because a sheet, dialog or message box may have
// taken activation. A failed QVERIFY here only returns from this helper, skipping the key.
void DailyUse::press(int key, Qt::KeyboardModifiers modifiers) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Typed where the user types: into the widget that has the focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window.get(), Qt::Key(key), modifiers);
}

// The point is in viewport coordinates, which is why clickThumbnail sends the click to the view's
// viewport, not the view.
QPoint DailyUse::thumbnailCentre(ThumbnailList* list, int row) const {
    return list->view()->visualRect(list->model()->index(row, 0)).center();
}

void DailyUse::clickThumbnail(ThumbnailList* list, int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, modifiers, thumbnailCentre(list, row));
}

// A linear search by the caption the list shows (captionsNameThePhoto looks up the name without
// its extension); -1 when no entry matches.
int DailyUse::rowOf(ThumbnailList* list, const QString& caption) const {
    for (int row = 0; row < list->count(); ++row)
        if (list->entry(row).caption == caption)
            return row;
    return -1;
}

// Returns the first SheetWindow among the top-level windows, or nullptr when Ctrl+W opened none;
// cleanup's deletion keeps older sheets out of this search.
SheetWindow* DailyUse::openSheet() {
    press(Qt::Key_W, Qt::ControlModifier); // File > Print Preview
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<SheetWindow*>(w))
            return sheet;
    return nullptr;
}

// --- The start ---------------------------------------------------------------

void DailyUse::startHintOpensTheSample_data() {
    // The empty language string means English, as start() treats it.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("sample"); // the sample portrait is in the workspace
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("button");
    QTest::newRow("English, with the sample")
        << "" << true << "To start, open a photo: click one on the Photos tab, or press Ctrl+O."
        << "Open the &sample portrait";
    QTest::newRow("Portuguese, with the sample")
        << "Portugues" << true
        << "Para começar, abra uma foto: clique em uma na guia Fotos ou pressione Ctrl+O."
        << "Abrir o retrato de e&xemplo";
    // Same texts as the first row, but the button must be hidden because the sample file is
    // absent.
    QTest::newRow("English, the sample deleted")
        << "" << false << "To start, open a photo: click one on the Photos tab, or press Ctrl+O."
        << "Open the &sample portrait";
}

void DailyUse::startHintOpensTheSample() {
    QFETCH(QString, language);
    QFETCH(bool, sample);
    QFETCH(QString, hint);
    QFETCH(QString, button);
    // The sample is copied before start(), so the window sees it from its first activation.
    if (sample)
        QVERIFY(QFile::copy(kSample, ws->path(QStringLiteral("Photos/astronaut-portrait.jpg"))));
    QVERIFY(start(QSize(1280, 1024), language));

    QWidget* shown = window->startHint();
    QTRY_VERIFY(shown->isVisible());
    const auto* text = shown->findChild<QLabel*>(QStringLiteral("LabelStartHint"));
    // startsWith lets the hint carry more text after the sentence; QVERIFY2 prints the actual text
    // when it differs.
    QVERIFY2(text->text().startsWith(hint), qPrintable(text->text()));
    QPushButton* open = window->samplePhotoButton();
    QCOMPARE(open->text(), button);
    // The button is visible exactly when the sample file is present.
    QCOMPARE(open->isVisible(), sample);
    // In the middle of the work area, whole.
    const QRect area = window->MdiArea()->viewport()->rect();
    // Centred within one pixel, to allow for rounding on odd sizes; QTRY_ because placement may
    // follow a later layout pass. The whole hint must also fit inside the viewport.
    QTRY_VERIFY(qAbs(shown->geometry().center().x() - area.center().x()) <= 1);
    QVERIFY(qAbs(shown->geometry().center().y() - area.center().y()) <= 1);
    QVERIFY(area.contains(shown->geometry()));
    shot(window.get(), QStringLiteral("start-") + QString::fromLatin1(QTest::currentDataTag()));
    if (!sample)
        return;

    // One click opens the portrait; the hint goes while a photo is open and comes back after.
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(window->documents().size(), 1);
    Document* doc = window->activeDocument();
    QCOMPARE(doc->PhotoName, QStringLiteral("astronaut-portrait.jpg"));
    QVERIFY(doc->windowTitle().endsWith(kDash + QStringLiteral("astronaut-portrait.jpg")));
    QTRY_VERIFY(!shown->isVisible());
    // Ctrl+F4 closes the only document; the hint must come back once the document count reaches
    // zero.
    press(Qt::Key_F4, Qt::ControlModifier); // File > Close
    QTRY_COMPARE(window->documents().size(), 0);
    QTRY_VERIFY(shown->isVisible());
}

// --- Names of the photo windows ------------------------------------------------

void DailyUse::captionsNameThePhoto_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("how"); // list: a click on the Photos tab; paste: Ctrl+V; next: then Ctrl+R
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("captions");
    const QString hairstyle1 = QStringLiteral("1 - S4: Short and Light");
    const QString hairstyle2 = QStringLiteral("2 - S4: Short and Light");
    // Each of the three cases runs at both screen sizes, six rows in all, tagged for example
    // "pasted, 1366 x 768".
    for (const QSize screen : {QSize(1280, 1024), QSize(1366, 768)}) {
        const QByteArray at =
            QByteArray::number(screen.width()) + " x " + QByteArray::number(screen.height());
        QTest::addRow("from the Photos tab, %s", at.constData())
            << screen << "list" << 2
            << QStringList{hairstyle1 + kDash + "anna.png", hairstyle1 + kDash + "bia.png"};
        // Pasted photos are numbered in the order they are pasted, starting at 1.
        QTest::addRow("pasted, %s", at.constData())
            << screen << "paste" << 2
            << QStringList{hairstyle1 + kDash + "Pasted photo 1", hairstyle1 + kDash + "Pasted photo 2"};
        // One paste, then Ctrl+R: two windows are expected, the pasted photo with hairstyle 1 and
        // a second one, last and active, with hairstyle 2 on the same photo.
        QTest::addRow("next hairstyle of a pasted photo, %s", at.constData())
            << screen << "next" << 1
            << QStringList{hairstyle1 + kDash + "Pasted photo 1", hairstyle2 + kDash + "Pasted photo 1"};
    }
}

void DailyUse::captionsNameThePhoto() {
    QFETCH(QSize, screen);
    QFETCH(QString, how);
    QFETCH(int, times);
    QFETCH(QStringList, captions);
    // Two small photos in different colours, so the Photos list has two entries to pick from.
    ws->addPhoto(QStringLiteral("anna.png"), 120, 160, Qt::darkCyan);
    ws->addPhoto(QStringLiteral("bia.png"), 120, 160, Qt::darkMagenta);
    QVERIFY(start(screen));
    ThumbnailList* photos = window->photos()->photoList;
    photos->waitUntilLoaded();
    for (int i = 0; i < times; ++i) {
        if (how == QLatin1String("list")) {
            // The first pass opens the first photo and the second pass opens the other, found by
            // caption, not by row, so list order does not matter.
            clickThumbnail(photos, rowOf(photos, i == 0 ? QStringLiteral("anna") : QStringLiteral("bia")));
        } else {
            QImage picture(90, 120, QImage::Format_RGB32);
            // A different fill for each paste, so the two clipboard pictures differ.
            picture.fill(i == 0 ? Qt::darkYellow : Qt::darkBlue);
            QGuiApplication::clipboard()->setImage(picture);
            press(Qt::Key_V, Qt::ControlModifier); // Edit > Paste
        }
    }
    if (how == QLatin1String("next"))
        press(Qt::Key_R, Qt::ControlModifier); // Image > Next Hairstyle
    QStringList shown;
    for (Document* doc : window->documents())
        shown.append(doc->windowTitle());
    // documents() is compared in opening order, so the expected captions are listed in that order
    // too.
    QCOMPARE(shown, captions);
    // The frame shows it too: the window's title bar, or the main window's while it is maximized.
    QMdiSubWindow* sub = window->MdiArea()->activeSubWindow();
    QVERIFY(sub);
    QCOMPARE(sub->windowTitle(), captions.constLast());
    sub->showMaximized();
    // While the sub-window is maximized, its caption must appear inside the main window's title;
    // it is restored right after so the rest of the test works on normal windows.
    QTRY_VERIFY2(window->windowTitle().contains(captions.constLast()), qPrintable(window->windowTitle()));
    sub->showNormal();

    // The question about unsaved work says which photo it means.
    press(Qt::Key_E, Qt::ControlModifier); // Image > Equalize Photo
    dialogs->saveChoice = Dialogs::SaveChoice::Cancel;
    press(Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(dialogs->saveQuestions.size(), 1);
    QVERIFY2(dialogs->saveQuestions.at(0).contains(captions.constLast()),
             qPrintable(dialogs->saveQuestions.at(0)));
    QCOMPARE(window->documents().size(), captions.size());
}

// --- Deleting ------------------------------------------------------------------

void DailyUse::deletionAsksWithNoReady_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("picked"); // of seven pictures, the first n of the list picked with Ctrl+click
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("more"); // the line after the names
    // Seven picked: five names are listed, then "and 2 more" for the rest.
    QTest::newRow("photos, seven picked")
        << ""
        << "Photos" << 7 << "Do you really want to DELETE the selected photo(s)?"
        << "and 2 more";
    // Six picked in the gallery: five names, then "e mais 1".
    QTest::newRow("gallery, six picked, Portuguese")
        << "Portugues"
        << "Gallery" << 6 << "Deseja realmente EXCLUIR a galeria selecionada?"
        << "e mais 1";
    QTest::newRow("photos, five picked: all named")
        << ""
        << "Photos" << 5 << "Do you really want to DELETE the selected photo(s)?"
        << "";
    QTest::newRow("photos, one picked, Portuguese")
        << "Portugues"
        << "Photos" << 1 << "Deseja realmente EXCLUIR a(s) foto(s) selecionada(s)?"
        << "";
    // With nothing picked, no box may appear at all.
    QTest::newRow("gallery, none picked") << ""
                                          << "Gallery" << 0 << ""
                                          << "";
}

void DailyUse::deletionAsksWithNoReady() {
    QFETCH(QString, language);
    QFETCH(QString, folder);
    QFETCH(int, picked);
    QFETCH(QString, question);
    QFETCH(QString, more);
    const QString dir = ws->path(folder);
    QStringList all;
    // Seven JPEGs, p1.jpg to p7.jpg, each with its own hue (n * 40), so `all` is already in the
    // name order that QDir returns at the end.
    for (int n = 1; n <= 7; ++n) {
        const QString name = QStringLiteral("p%1.jpg").arg(n);
        QImage picture(40, 40, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 40, 200, 200));
        QVERIFY(picture.save(dir + QLatin1Char('/') + name, "JPEG"));
        all.append(name);
    }
    QVERIFY(start(QSize(1280, 1024), language));
    const bool photos = folder == QLatin1String("Photos");
    QTabBar* tabs = window->SidePanel()->tabBar();
    // Index 0 is the Photos tab and 3 the Gallery tab; the tab is chosen by clicking the tab bar,
    // as a user does.
    const int tab = photos ? 0 : 3;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    QCOMPARE(window->SidePanel()->currentIndex(), tab);
    ThumbnailList* list = photos ? window->photos()->photoList : window->gallery()->ImageEnMView3;
    list->waitUntilLoaded();
    QCOMPARE(list->count(), 7);
    QStringList named; // as the list shows them
    // Each picked row is Ctrl+clicked; only the first five names are kept, because the question
    // names at most five and counts the rest on the "more" line.
    for (int row = 0; row < picked; ++row) {
        clickThumbnail(list, row, Qt::ControlModifier);
        if (row < 5)
            named.append(QFileInfo(list->entry(row).path).fileName());
    }
    QCOMPARE(list->selectedRows().size(), picked);
    // Picking with Ctrl held only selects: no photo opens.
    QCOMPARE(window->documents().size(), 0); // picking opens nothing

    // The real question, answered by Return.
    Dialogs::SetMessageResponder({});
    AnsweredBox seen;
    answerWithReturn(&seen, QStringLiteral("delete-") + QString::fromLatin1(QTest::currentDataTag()));
    // This click blocks until the timer set up above has pressed Return.
    QTest::mouseClick(photos ? window->photos()->BTDELETE : window->gallery()->BT_DELGALLERY, Qt::LeftButton);
    QTest::qWait(100);
    // A fresh recorder replaces the earlier one after the real box, so the fixture again has a
    // recorder in place for the rest of the test and its tear-down.
    dialogs.reset();
    dialogs = std::make_unique<DialogRecorder>();

    QCOMPARE(seen.shown, picked > 0);
    if (picked > 0) {
        QCOMPARE(seen.defaultButton, QMessageBox::No);
        // The expected start of the text: question, blank line, one name per line, then the "more"
        // line when the row has one, joined by newlines; for seven picked that is the question,
        // "", p1.jpg to p5.jpg, "and 2 more".
        QStringList lines{question, QString()};
        lines += named;
        if (!more.isEmpty())
            lines.append(more);
        QVERIFY2(seen.text.startsWith(lines.join(QLatin1Char('\n'))), qPrintable(seen.text));
    }
    QStringList left = QDir(dir).entryList(QDir::Files, QDir::Name);
    // Every one of the seven files is still in the folder, because Return chose No.
    QCOMPARE(left, all); // Return is No: nothing goes
}

// --- Habits --------------------------------------------------------------------

void DailyUse::quitKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("unsaved"); // a photo with work not saved, kept by Cancel
    QTest::addColumn<bool>("closes");
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << false << true;
    // Ctrl+X quits as well as Ctrl+Q.
    QTest::newRow("Ctrl+X, as ever") << int(Qt::Key_X) << false << true;
    QTest::newRow("Ctrl+Q keeps unsaved work when asked to") << int(Qt::Key_Q) << true << false;
}

void DailyUse::quitKeys() {
    QFETCH(int, key);
    QFETCH(bool, unsaved);
    QFETCH(bool, closes);
    ws->addPhoto(QStringLiteral("anna.png"), 120, 160, Qt::darkCyan);
    QVERIFY(start(QSize(1000, 800)));
    // Unsaved work: a photo is opened and equalized, and the save question will be answered with
    // Cancel, which must keep the program open.
    if (unsaved) {
        ThumbnailList* photos = window->photos()->photoList;
        photos->waitUntilLoaded();
        clickThumbnail(photos, 0);
        press(Qt::Key_E, Qt::ControlModifier);
        dialogs->saveChoice = Dialogs::SaveChoice::Cancel;
    }
    press(key, Qt::ControlModifier);
    // The main window stays visible exactly when quitting was called off; the save question is
    // asked only when there is unsaved work.
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(dialogs->saveQuestions.size(), unsaved ? 1 : 0);
}

void DailyUse::photoOpensOncePerDoubleClick_data() {
    QTest::addColumn<QString>("clicks"); // "click", "double", "two clicks"
    QTest::addColumn<int>("documents");
    QTest::newRow("a click") << "click" << 1;
    QTest::newRow("a double click") << "double" << 1;
    QTest::newRow("two clicks a while apart") << "two clicks" << 2;
}

void DailyUse::photoOpensOncePerDoubleClick() {
    QFETCH(QString, clicks);
    QFETCH(int, documents);
    ws->addPhoto(QStringLiteral("anna.png"), 120, 160, Qt::darkCyan);
    QVERIFY(start(QSize(1000, 800)));
    ThumbnailList* photos = window->photos()->photoList;
    photos->waitUntilLoaded();
    if (clicks == QLatin1String("double")) {
        // What a double click delivers: press, release, press with the double click, release.
        QWidget* viewport = photos->view()->viewport();
        const QPoint at = thumbnailCentre(photos, 0);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    } else {
        // Plain single clicks: each one opens the photo, so two of them give two documents.
        clickThumbnail(photos, 0);
        if (clicks == QLatin1String("two clicks"))
            clickThumbnail(photos, 0);
    }
    QCOMPARE(window->documents().size(), documents);
}

void DailyUse::printPreviewButtonsAreUniqueAndTell_data() {
    QTest::addColumn<QList<int>>("hairstyles"); // the number each open photo shows
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("pressed");
    // Three photos all showing hairstyle 1: the buttons become 1, 2 and 3 so no two share a
    // number.
    QTest::newRow("three photos, one hairstyle") << QList<int>{1, 1, 1} << QStringList{"1", "2", "3"} << 3;
    // {2, 1, 2}: the first 2 and the 1 are kept, and the repeated 2 becomes 3; button 1 (showing
    // "2") is then pressed.
    QTest::newRow("numbers kept where they differ") << QList<int>{2, 1, 2} << QStringList{"2", "1", "3"} << 1;
    QTest::newRow("all different") << QList<int>{1, 2} << QStringList{"1", "2"} << 2;
}

void DailyUse::printPreviewButtonsAreUniqueAndTell() {
    QFETCH(QList<int>, hairstyles);
    QFETCH(QStringList, buttons);
    QFETCH(int, pressed);
    ws->addPhoto(QStringLiteral("anna.png"), 120, 160, Qt::darkCyan);
    QVERIFY(start(QSize(1280, 1024)));
    ThumbnailList* photos = window->photos()->photoList;
    photos->waitUntilLoaded();
    // Each click opens the same photo as a new document; only the hairstyle number is changed,
    // keeping folder and type, and the caption is refreshed so the tool tips can be compared with
    // it.
    for (int number : hairstyles) {
        clickThumbnail(photos, 0);
        Document* doc = window->activeDocument();
        doc->model().setHairstyleIdentity(doc->model().styleFolder(), doc->model().styleType(), number);
        doc->UpdateCaption();
    }
    SheetWindow* sheet = openSheet();
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    const QList<Document*> docs = window->documents();
    QStringList shown;
    // Button k stands for the k-th open document; its tool tip must contain that document's window
    // title.
    for (int k = 1; k <= int(hairstyles.size()); ++k) {
        shown.append(sheet->button(k)->text());
        // The tool tip says which photo the button stores.
        QVERIFY2(sheet->button(k)->toolTip().contains(docs.at(k - 1)->windowTitle()),
                 qPrintable(sheet->button(k)->toolTip()));
    }
    QCOMPARE(shown, buttons);

    // With an empty gallery the stored picture becomes 1.jpg; the status bar message and the end
    // of the button's tool tip must say the same words.
    QTest::mouseClick(sheet->button(pressed), Qt::LeftButton);
    QVERIFY(QFile::exists(ws->path(QStringLiteral("Gallery/1.jpg"))));
    const QString said = QStringLiteral("Added to the gallery as 1.jpg.");
    QCOMPARE(sheet->statusBar()->currentMessage(), said);
    QVERIFY(sheet->button(pressed)->toolTip().endsWith(said));
    shot(sheet, QStringLiteral("print-preview"));
}

// --- Small truths --------------------------------------------------------------

void DailyUse::printSetupHasOneName_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::newRow("English") << ""
                             << "Print Setup";
    QTest::newRow("Portuguese") << "Portugues"
                                << "Configurar Impressora";
}

void DailyUse::printSetupHasOneName() {
    QFETCH(QString, language);
    QFETCH(QString, name);
    QVERIFY(start(QSize(1000, 800), language));
    // The menu text and the dialog's button text both go through CommandTitle before being
    // compared, so whatever survives it must be the same in each language.
    QCOMPARE(PicturePrinting::CommandTitle(window->command(CommandId::PrintSetup)->text()), name);
    // The print dialog's own button to it says the same.
    PicturePrintDialog dialog(QImage(4, 3, QImage::Format_RGB32), PicturePrinting::SharedPrinter(),
                              window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(
        PicturePrinting::CommandTitle(dialog.findChild<QPushButton*>(QStringLiteral("BtnSetup"))->text()),
        name);
    // The dialog is closed before it goes out of scope with the test function.
    dialog.reject();
}

void DailyUse::printUnitsFollowTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("margin"); // the 1-inch margin in that unit
    QTest::newRow("United States: inches")
        << QLocale(QLocale::English, QLocale::UnitedStates) << "Inches" << 1.0;
    // 25.4 mm is one inch, so the same margin shows as 25.4 in millimetre locales.
    QTest::newRow("Brazil: millimetres")
        << QLocale(QLocale::Portuguese, QLocale::Brazil) << "Millimetres" << 25.4;
    QTest::newRow("Germany: millimetres")
        << QLocale(QLocale::German, QLocale::Germany) << "Millimetres" << 25.4;
    // The C locale has no country, and the dialog falls back to inches.
    QTest::newRow("the C locale names no country: inches") << QLocale::c() << "Inches" << 1.0;
}

void DailyUse::printUnitsFollowTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, unit);
    QFETCH(double, margin);
    // Set before the dialog is built, so the dialog reads it when choosing its unit; cleanup puts
    // back the C locale.
    QLocale::setDefault(locale);
    PicturePrintDialog dialog(QImage(400, 300, QImage::Format_RGB32), PicturePrinting::SharedPrinter());
    QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("ComboUnits"))->currentText(), unit);
    QCOMPARE(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditLeft"))->value(), margin);
    // The same page whatever the unit: 1-inch margins, 6 x 4 inches.
    const PicturePrinting::Settings inches =
        PicturePrinting::ConvertedTo(dialog.settings(), PicturePrinting::Unit::Inches);
    QCOMPARE(inches.leftMargin, 1.0);
    QCOMPARE(inches.width, 6.0);
    QCOMPARE(inches.height, 4.0);
}

void DailyUse::aboutShowsVersionAndBuildDate_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("built");
    QTest::newRow("English") << ""
                             << "Version"
                             << "Built";
    QTest::newRow("Portuguese") << "Portugues"
                                << "Versão"
                                << "Compilado em";
}

void DailyUse::aboutShowsVersionAndBuildDate() {
    QFETCH(QString, language);
    QFETCH(QString, version);
    QFETCH(QString, built);
    QVERIFY(start(QSize(1000, 800), language));
    // The command is triggered directly rather than through the menu, then the box is waited for
    // until shown.
    window->command(CommandId::About)->trigger(); // Help > About
    AboutBox* about = window->about();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QCOMPARE(about->LabelVersion->text(), version);
    QCOMPARE(about->LabelBuilt->text(), built);
    QVERIFY(about->VersionNumber->isVisible() && about->BuildDate->isVisible());
    // The number shown must be the project version the tests were built with.
    QCOMPARE(about->VersionNumber->text(), QStringLiteral(VELMORA_PROJECT_VERSION));
    const QDate day = QDate::fromString(about->BuildDate->text(), Qt::ISODate);
    // Any valid ISO date up to one day after the test's current date passes; an unparsable text
    // fails and is printed.
    QVERIFY2(day.isValid() && day <= QDate::currentDate().addDays(1), qPrintable(about->BuildDate->text()));
    // Both rows inside the box, not under each other or the buttons.
    const QRect box = about->rect();
    // Both value labels lie within the box and do not overlap each other.
    QVERIFY(box.contains(about->VersionNumber->geometry()) && box.contains(about->BuildDate->geometry()));
    QVERIFY(!about->VersionNumber->geometry().intersects(about->BuildDate->geometry()));
    shot(about, QStringLiteral("about-") + (language.isEmpty() ? QStringLiteral("English") : language));
    // Escape hides the box, as it does from every other close path.
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
}

void DailyUse::fileFiltersNamePatternsOnce_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("Open Photo") << false;
    QTest::newRow("Save As") << true;
}

void DailyUse::fileFiltersNamePatternsOnce() {
    QFETCH(bool, save);
    ws->addPhoto(QStringLiteral("anna.png"), 243, 315, Qt::darkCyan);
    QStringList filters;
    // The open-file responder records the filters and returns an empty path, so Open Photo ends
    // without opening anything.
    Dialogs::SetOpenFileResponder([&filters](const Dialogs::FileRequest& request) {
        filters = request.filters;
        return QString();
    });
    QVERIFY(start(QSize(1000, 800)));
    if (save) {
        ThumbnailList* photos = window->photos()->photoList;
        photos->waitUntilLoaded();
        clickThumbnail(photos, 0);
        press(Qt::Key_S, Qt::ControlModifier); // File > Save As
        // Save As filters come from the recorder's last save request, not from the open-file
        // responder.
        filters = dialogs->lastSaveRequest.file.filters;
    } else {
        press(Qt::Key_O, Qt::ControlModifier); // File > Open Photo
    }
    // More than two filters: the first, all-graphics one plus at least two others.
    QVERIFY(filters.size() > 2);
    // Captures the text between one pair of parentheses, the space-separated patterns of a filter.
    const QRegularExpression group(QStringLiteral("\\(([^()]*)\\)"));
    QStringList everyPattern;
    for (const QString& filter : std::as_const(filters)) {
        // One group of patterns, each named once.
        QCOMPARE(filter.count(QLatin1Char('(')), 1);
        const QStringList patterns = group.match(filter).captured(1).split(QLatin1Char(' '));
        // A set no smaller than the list means no pattern repeats within a filter.
        QCOMPARE(QSet<QString>(patterns.cbegin(), patterns.cend()).size(), patterns.size());
        // The address comparison skips the first filter, the all-graphics one, whose patterns are
        // checked below.
        if (&filter != &filters.constFirst())
            everyPattern += patterns;
    }
    // "All graphics" holds every other filter's patterns, and nothing more.
    QStringList all = group.match(filters.constFirst()).captured(1).split(QLatin1Char(' '));
    all.sort();
    everyPattern.sort();
    QCOMPARE(all, everyPattern);
}

// QTEST_MAIN builds the application object and runs every private slot, once per row given by its
// _data slot.
QTEST_MAIN(DailyUse)
#include "tst_daily_use.moc"
