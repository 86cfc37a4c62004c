// Commands that begin with, or end in, another command's work: each driven as
// a user does it (keys, a tool button, a menu item, a list or a panel button),
// and checked by what the user sees afterwards.
#include "app/MainWindow.h"
#include "catalogue/StylesPanel.h"
#include "collections/PhotosPanel.h"
#include "colour/ColourPanel.h"
#include "colour/Palette.h"
#include "components/widgets/HsvBox.h"
#include "components/widgets/ThumbnailList.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "sheets/SheetCommands.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// What stands before the command.
enum Before : int {
    PencilOn = 1,       // the Pencil is chosen: its flag, its button and the colour lock are on
    HairstyleShown = 2, // the hairstyle is shown, stretched and moved (work not saved)
    Maximized = 4,      // the document fills the frame
    ClipboardPicture = 8,
    PhotoRecoloured = 16, // the Colors tab took the photo, a slider then changed it
};

// How the user gives the command.
enum class How {
    Keys,            // the shortcut, on the main window
    ToolButton,      // a mouse click on the tool bar button
    MenuItem,        // the menu opened from the menu bar, the item clicked
    StylesThumbnail, // a click on the first hairstyle of the Styles tab
    PhotosThumbnail, // a click on the first photo of the Photos tab
    PanelButton,     // a click on a control of the Colors tab, by object name
};

// What the user sees afterwards.
enum After : int {
    PencilOff = 1 << 0,  // the Move, Resize Hairstyle mode ended the Pencil
    ScrollDown = 1 << 1, // and its button is down
    LockOn = 1 << 2,     // the colour lock is on, its button down
    LockOff = 1 << 3,    // the colour lock is off, its button up
    HairstyleHidden = 1 << 4,
    HairstyleVisible = 1 << 5,
    ColorsTab = 1 << 6,      // the Colors tab is shown
    NaturalTopLeft = 1 << 7, // Normal Size: the window 243 x 315, the hairstyle at 0, 0 at its natural size
    OriginalSize = 1 << 8,   // the photo read again from its file, the hairstyle at 0, 0
    NoLongerMaximized = 1 << 9,
    NewDocument = 1 << 10,
    SheetOpen = 1 << 11,
    SaveDialog = 1 << 12, // a save dialog was shown (and cancelled)
    GalleryPicture = 1 << 13,
    PhotoRestored = 1 << 14, // the photo as it was before the slider
    HairstyleMixed = 1 << 15,
    ErrorShown = 1 << 16,
    InformationShown = 1 << 17,
    StillOpen = 1 << 18, // the document stayed open
    LassoDown = 1 << 19,
    BucketOn = 1 << 20,
    MakeUpOn = 1 << 21,
    EyedropperOn = 1 << 22,
    RedoReturns = 1 << 23, // it was an Undo: Redo brings back the photo as it was before the command
};

const QSize kPhotoSize(241, 313);
const QSize kHairSize(60, 40);
const QColor kHair(200, 0, 0);

} // namespace

class CommandPaths : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commandsBeginWithAnothersWork_data();
    void commandsBeginWithAnothersWork();

private:
    Document* openPhoto();
    void give(How how, const QString& what);
    void clickMenuItem(QAction* action);
    void clickThumbnail(ThumbnailList* list);
};

void CommandPaths::init() {
    setUp();
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     kHairSize, kHair);
    QVERIFY(startWindow(QSize(1200, 900)));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void CommandPaths::cleanup() {
    tearDown();
}

Document* CommandPaths::openPhoto() {
    // Left half dark, right half light: an even photo has no face and equalizes to itself.
    QImage photo(kPhotoSize, QImage::Format_RGB32);
    photo.fill(QColor(30, 60, 90));
    for (int y = 0; y < photo.height(); ++y)
        for (int x = photo.width() / 2; x < photo.width(); ++x)
            photo.setPixelColor(x, y, QColor(220, 190, 160));
    const QString path = ws->path(QStringLiteral("Photos/photo.png"));
    if (!photo.save(path))
        return nullptr;
    dialogs->nextOpenFile = path;
    clickCommand(CommandId::OpenPhoto);
    dialogs->nextOpenFile.clear();
    return window->activeDocument();
}

void CommandPaths::clickMenuItem(QAction* action) {
    QMenu* menu = nullptr;
    for (QObject* owner : action->associatedObjects())
        if ((menu = qobject_cast<QMenu*>(owner)))
            break;
    QVERIFY(menu);
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

void CommandPaths::clickThumbnail(ThumbnailList* list) {
    list->waitUntilLoaded();
    QVERIFY(list->count() > 0);
    const QPoint centre = list->view()->visualRect(list->model()->index(0)).center();
    QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, centre);
}

void CommandPaths::give(How how, const QString& what) {
    switch (how) {
    case How::Keys:
        QTest::keySequence(window.get(), QKeySequence(what, QKeySequence::PortableText));
        break;
    case How::ToolButton: {
        QAction* action = window->command(*CommandByName(what));
        QWidget* button = window->findChild<QToolBar*>()->widgetForAction(action);
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    case How::MenuItem:
        clickMenuItem(window->command(*CommandByName(what)));
        break;
    case How::StylesThumbnail:
        window->showSidePage(SidePage::Styles, true);
        clickThumbnail(window->styles()->stylesList);
        break;
    case How::PhotosThumbnail:
        window->showSidePage(SidePage::Photos, true);
        clickThumbnail(window->photos()->photoList);
        break;
    case How::PanelButton: {
        // The tab as it stands: showing it anew would capture the picture again.
        if (window->currentSidePage() != SidePage::Colors)
            window->showSidePage(SidePage::Colors, true);
        auto* control = window->colours()->findChild<QWidget*>(what);
        QVERIFY(control);
        // The colour-mix button's face, left of its drop-down arrow.
        const QPoint at = what == QLatin1String("OvalButton1") ? QPoint(6, control->height() / 2)
                                                               : control->rect().center();
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
        break;
    }
    }
}

void CommandPaths::commandsBeginWithAnothersWork_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("how");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("after");

    const int pencil = PencilOn | HairstyleShown;
    const int reset = PencilOff | ScrollDown;
    // clang-format off
    QTest::newRow("Open Photo, cancelled") << pencil << int(How::Keys) << "Ctrl+O" << reset;
    QTest::newRow("Normal Size") << pencil << int(How::Keys) << "F10" << (reset | NaturalTopLeft);
    QTest::newRow("Normal Size button") << pencil << int(How::ToolButton) << "BT_DIMINUI" << (reset | NaturalTopLeft);
    QTest::newRow("Original Photo Size") << pencil << int(How::Keys) << "F11" << (reset | OriginalSize);
    QTest::newRow("Original Photo Size button") << pencil << int(How::ToolButton) << "BT_ORIG" << (reset | OriginalSize);
    QTest::newRow("Paste over a maximized document")
        << (pencil | Maximized | ClipboardPicture) << int(How::Keys) << "Ctrl+V"
        << (reset | NoLongerMaximized | NewDocument);
    QTest::newRow("Lasso Select") << pencil << int(How::ToolButton) << "BT_LACO" << (PencilOff | LockOff | LassoDown);
    QTest::newRow("Rectangle Select hides the hairstyle")
        << pencil << int(How::ToolButton) << "BT_SQUARE" << (PencilOff | LockOff | HairstyleHidden | ColorsTab);
    QTest::newRow("Crop Selection without a selection")
        << pencil << int(How::ToolButton) << "BT_CROP" << (reset | ErrorShown);
    QTest::newRow("Paint Bucket locks anew") << pencil << int(How::MenuItem) << "Balde1" << (PencilOff | LockOn | BucketOn);
    QTest::newRow("Eyedropper") << pencil << int(How::MenuItem) << "ContaGotas1" << (PencilOff | LockOff | EyedropperOn);
    QTest::newRow("Make-Up hides the hairstyle")
        << pencil << int(How::ToolButton) << "BT_SPRAY" << (PencilOff | LockOn | MakeUpOn | HairstyleHidden | ColorsTab);
    QTest::newRow("Place a hairstyle") << pencil << int(How::StylesThumbnail) << "" << (reset | HairstyleVisible);
    QTest::newRow("Fit to Face, no face") << pencil << int(How::Keys) << "Ctrl+Shift+F" << (reset | InformationShown);
    QTest::newRow("Show Hairstyle") << int(PencilOn) << int(How::Keys) << "Ins" << (reset | HairstyleVisible | ColorsTab);
    QTest::newRow("See 21 Hairstyles") << pencil << int(How::Keys) << "F12" << (reset | SheetOpen);
    QTest::newRow("See 8 Hairstyles") << pencil << int(How::Keys) << "Shift+F8" << (reset | SheetOpen);
    QTest::newRow("Print Preview") << pencil << int(How::Keys) << "Ctrl+W" << (reset | SheetOpen);
    QTest::newRow("Save As, cancelled") << pencil << int(How::Keys) << "Ctrl+S" << (reset | SaveDialog);
    QTest::newRow("Export Full Size, cancelled") << pencil << int(How::Keys) << "Ctrl+Shift+S" << (reset | SaveDialog);
    QTest::newRow("Add to Gallery") << pencil << int(How::ToolButton) << "BT_GALLERY" << (reset | GalleryPicture);
    QTest::newRow("Open from the Photos list") << pencil << int(How::PhotosThumbnail) << "" << (reset | NewDocument);
    QTest::newRow("Close with work, Save, cancelled")
        << pencil << int(How::Keys) << "Ctrl+F4" << (reset | SaveDialog | StillOpen);
    QTest::newRow("Undo button of the Colors tab")
        << int(PhotoRecoloured) << int(How::PanelButton) << "BitBtn1" << (PhotoRestored | RedoReturns);
    QTest::newRow("Colour-mix button") << int(HairstyleShown) << int(How::PanelButton) << "OvalButton1" << int(HairstyleMixed);
    QTest::newRow("Palette button of the lower block")
        << int(HairstyleShown) << int(How::PanelButton) << "LbSpeedButton30" << int(HairstyleMixed);
    QTest::newRow("Colour box") << int(HairstyleShown) << int(How::PanelButton) << "HSVBox1" << int(HairstyleMixed);
    // clang-format on
}

void CommandPaths::commandsBeginWithAnothersWork() {
    QFETCH(int, before);
    QFETCH(int, how);
    QFETCH(QString, what);
    QFETCH(int, after);

    Document* doc = openPhoto();
    QVERIFY(doc);
    WorkingState& s = window->state();
    HairstyleOverlay* hair = doc->hairstyleOverlay;
    if (before & HairstyleShown) {
        clickCommand(CommandId::ShowHairstyle);
        hair->setGeometry(30, 20, 90, 70);
        QVERIFY(!hair->isHidden());
    }
    if (before & PencilOn) {
        clickCommand(CommandId::PencilButton);
        QVERIFY(s.PencilTool() && s.ColorLock);
        QVERIFY(!window->command(CommandId::MoveResizeButton)->isChecked());
    }
    if (before & Maximized) {
        qobject_cast<QMdiSubWindow*>(doc->parentWidget())->showMaximized();
        QVERIFY(doc->IsMaximized());
    }
    if (before & ClipboardPicture) {
        QImage picture(30, 30, QImage::Format_RGB32);
        picture.fill(Qt::cyan);
        QGuiApplication::clipboard()->setImage(picture);
    }
    const QImage photoBefore = doc->photoView->photo();
    if (before & PhotoRecoloured) {
        window->showSidePage(SidePage::Colors, true);
        window->colours()->sContrast->setValue(40);
        QVERIFY(doc->photoView->photo() != photoBefore);
    }
    // Away from the Colors tab, so that a command that shows it is seen doing so.
    if (!(before & PhotoRecoloured) && How(how) != How::PanelButton)
        window->showSidePage(SidePage::Photos, false);
    const qsizetype documentsBefore = window->documents().size();
    const QImage photoBeforeCommand = doc->photoView->photo();
    dialogs->saveChoice = Dialogs::SaveChoice::Save;

    give(How(how), what);
    QVERIFY(!QTest::currentTestFailed());

    Palette* palette = window->colours()->palette();
    QAction* scroll = window->command(CommandId::MoveResizeButton);
    if (after & PencilOff)
        QVERIFY(!s.PencilTool());
    if (after & ScrollDown)
        QVERIFY(scroll->isChecked());
    if (after & LockOn)
        QVERIFY(s.ColorLock && palette->BT_LOCK->isChecked());
    if (after & LockOff)
        QVERIFY(!s.ColorLock && !palette->BT_LOCK->isChecked());
    if (after & HairstyleHidden)
        QVERIFY(hair->isHidden());
    if (after & HairstyleVisible)
        QVERIFY(!window->activeDocument()->hairstyleOverlay->isHidden());
    if (after & ColorsTab)
        QCOMPARE(window->currentSidePage(), SidePage::Colors);
    if (after & NaturalTopLeft) {
        QCOMPARE(doc->size(), QSize(243, 315));
        QCOMPARE(hair->geometry(), QRect(QPoint(0, 0), kHairSize));
    }
    if (after & OriginalSize)
        QCOMPARE(hair->pos(), QPoint(0, 0));
    if (after & NoLongerMaximized)
        QVERIFY(!doc->IsMaximized());
    if (after & NewDocument)
        QCOMPARE(window->documents().size(), documentsBefore + 1);
    if (after & SheetOpen)
        QCOMPARE(window->sheets()->openSheets().size(), 1);
    if (after & SaveDialog)
        QCOMPARE(dialogs->saveDialogs, 1);
    if (after & GalleryPicture)
        QCOMPARE(QDir(ws->path(QStringLiteral("Gallery"))).entryList(QDir::Files).size(), 1);
    if (after & PhotoRestored)
        QCOMPARE(doc->photoView->photo(), photoBefore);
    if (after & HairstyleMixed)
        QVERIFY(hair->picture().pixelColor(kHairSize.width() / 2, kHairSize.height() / 2) != kHair);
    if (after & ErrorShown)
        QCOMPARE(dialogs->errors.size(), 1);
    if (after & InformationShown)
        QCOMPARE(dialogs->informations.size(), 1);
    if (after & StillOpen)
        QCOMPARE(window->documents(), QList<Document*>{doc});
    if (after & LassoDown)
        QVERIFY(window->command(CommandId::LassoSelectButton)->isChecked());
    if (after & BucketOn)
        QVERIFY(s.BucketTool());
    if (after & MakeUpOn)
        QVERIFY(s.MakeUpTool());
    if (after & EyedropperOn)
        QVERIFY(s.EyedropperTool());
    if (after & RedoReturns) {
        QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+Y")));
        QCOMPARE(doc->photoView->photo(), photoBeforeCommand);
    }
}

QTEST_MAIN(CommandPaths)
#include "tst_command_paths.moc"
