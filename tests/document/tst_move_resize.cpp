// Fitting a hairstyle: the designer panel's drags and keys, the mode reset's
// records, placing a hairstyle, Next Hairstyle, Show, Hide and Update Color.
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "catalogue/StylesPanel.h"
#include "components/widgets/DesignerPanel.h"
#include "components/widgets/ThumbnailList.h"
#include "core/DocumentSource.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "document/MoveResizeMode.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"

#include <cmath>

#include <QAction>
#include <QFile>
#include <QTest>
#include <QToolButton>

using Edges = DesignerPanel::Edges;

class MoveResize : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void mouseDrags_data();
    void mouseDrags();
    void keys_data();
    void keys();
    void dragShowsOutlineUntilRelease();
    void hiddenHairstyleSelectsPhotoView();
    void escapeDropsSelection();
    void modeResetRecordsScale_data();
    void modeResetRecordsScale();
    void zeroNaturalSizeNeverDivides();
    void placeHairstyle_data();
    void placeHairstyle();
    void leftClickRecordsFreshHairstyle();
    void noPhotoMessageOncePerClick();
    void removedHairstyleKeepsCurrent();
    void nextHairstyleUsesScaleOfLastReset();
    void nextHairstyleLeavesTheCatalogueOnItsType();
    void showHideAndUpdateColor();
    void snapshotHasNoGrabHandles();
    void turnKeys_data();
    void turnKeys();
    void turnedHairstyleDraggedAndCarriedOn();

private:
    Document* openPhoto();
    void clickThumbnail(int row, Qt::MouseButton button);
};

// Three 100 x 80 hairstyles go into Styles4/Short and Light before the window starts, so tests
// that open a photo have a catalogue to pick from. 100 x 80 is also the size the scale rows divide
// by.
void MoveResize::init() {
    setUp();
    for (int n = 1; n <= 3; ++n)
        ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"),
                         QStringLiteral("%1.GIF").arg(n), QSize(100, 80));
    // A failed QVERIFY in init stops the test function before its body runs, so no test runs
    // without a 1000 x 800 window.
    QVERIFY(startWindow(QSize(1000, 800)));
}

void MoveResize::cleanup() {
    tearDown();
}

// Queues a 243 x 315 dark cyan photo as the dialogs' next open-file answer and then triggers Open
// Photo, so the returned document is the one that command made. It can be null if opening failed,
// which is why every caller QVERIFYs it.
Document* MoveResize::openPhoto() {
    dialogs->nextOpenFile = ws->addPhoto(QStringLiteral("p.png"), 243, 315, Qt::darkCyan);
    window->command(CommandId::OpenPhoto)->trigger();
    return window->activeDocument();
}

// Clicks the centre of the thumbnail at that row in the list's viewport. The row must already be
// laid out, hence the waitUntilLoaded calls before most uses.
void MoveResize::clickThumbnail(int row, Qt::MouseButton button) {
    ThumbnailList* list = window->styles()->stylesList;
    const QPoint centre = list->view()->visualRect(list->model()->index(row)).center();
    QTest::mouseClick(list->view()->viewport(), button, {}, centre);
}

// Each row gives a start rect, the dragged edges (Move for the whole rect), the mouse delta and
// the expected bounds.
void MoveResize::mouseDrags_data() {
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("edges");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    const QSize parent(241, 313);
    Q_UNUSED(parent);
    // A one-pixel move leaves the rect where it is, while larger moves land on a multiple of 8: 10
    // + 2 = 12 goes to 16, 16 + 5 = 21 to 24, 14 - 3 = 11 to 8, and (3, 3) + (5, 13) = (8, 16).
    QTest::newRow("10 dragged 1 stays 10")
        << QRect(10, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(1, 0) << QRect(10, 0, 50, 40);
    QTest::newRow("10 dragged 2 goes to 16")
        << QRect(10, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(2, 0) << QRect(16, 0, 50, 40);
    QTest::newRow("16 dragged 5 lands at 24")
        << QRect(16, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(5, 0) << QRect(24, 0, 50, 40);
    QTest::newRow("14 dragged -1 stays 14")
        << QRect(0, 14, 50, 40) << int(DesignerPanel::Move) << QPoint(0, -1) << QRect(0, 14, 50, 40);
    QTest::newRow("14 dragged -3 goes to 8")
        << QRect(0, 14, 50, 40) << int(DesignerPanel::Move) << QPoint(0, -3) << QRect(0, 8, 50, 40);
    QTest::newRow("a multiple stays")
        << QRect(3, 3, 50, 40) << int(DesignerPanel::Move) << QPoint(5, 13) << QRect(8, 16, 50, 40);
    // At least 8 pixels of the rect stay inside the 241-wide parent. x stops at 241 - 8 = 233,
    // which is not a multiple of 8, so the clamp wins over the snap.
    QTest::newRow("kept 8 inside on the right")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(500, 0) << QRect(233, 0, 50, 40);
    // Toward the top left, the rect may hang out by all but 8 pixels: 8 - 50 = -42 and 8 - 40 =
    // -32.
    QTest::newRow("kept 8 inside at the top left")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(-500, -500) << QRect(-42, -32, 50, 40);
    // Only the dragged edge snaps: the right edge at 50 + 7 = 57 lands on 56, while the left edge
    // stays at 0.
    QTest::newRow("right handle snaps the right edge")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Right) << QPoint(7, 0) << QRect(0, 0, 56, 40);
    // The left edge goes to 16 - 8 = 8, and the bottom edge goes to 56 + 10 = 66, which snaps to
    // 64. The top stays fixed, so the size becomes 58 x 48.
    QTest::newRow("bottom-left handle")
        << QRect(16, 16, 50, 40) << int(DesignerPanel::Left | DesignerPanel::Bottom) << QPoint(-8, 10)
        << QRect(8, 16, 58, 48);
    // The size clamps at 6. Dragging the top down keeps the bottom at 40, so the top stops at 40 -
    // 6 = 34.
    QTest::newRow("never smaller than 6 wide")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Right) << QPoint(-100, 0) << QRect(0, 0, 6, 40);
    QTest::newRow("never smaller than 6 high, from the top")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Top) << QPoint(0, 100) << QRect(0, 34, 50, 6);
}

// Only the bound computation is compared here, with the same 241 x 313 parent the clamping rows
// were worked out for.
void MoveResize::mouseDrags() {
    QFETCH(QRect, start);
    QFETCH(int, edges);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QCOMPARE(DesignerPanel::DraggedBounds(start, Edges::fromInt(edges), delta, QSize(241, 313)), expected);
}

// Ctrl moves by 1 and Ctrl+Shift by 8, while Shift alone resizes the right or bottom edge by 1.
// Key steps are not put on the grid, as 24 + 1 = 25 and 25 - 8 = 17 show.
void MoveResize::keys_data() {
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QRect>("expected");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const QRect r(24, 16, 50, 40);
    QTest::newRow("Ctrl+Right after a drag to 24")
        << r << int(Qt::Key_Right) << ctrl << QRect(25, 16, 50, 40);
    QTest::newRow("Ctrl+Left") << r << int(Qt::Key_Left) << ctrl << QRect(23, 16, 50, 40);
    QTest::newRow("Ctrl+Up") << r << int(Qt::Key_Up) << ctrl << QRect(24, 15, 50, 40);
    QTest::newRow("Ctrl+Shift+Down") << r << int(Qt::Key_Down) << (ctrl | shift) << QRect(24, 24, 50, 40);
    QTest::newRow("Ctrl+Shift+Left") << QRect(25, 16, 50, 40) << int(Qt::Key_Left) << (ctrl | shift)
                                     << QRect(17, 16, 50, 40);
    QTest::newRow("Shift+Right widens") << r << int(Qt::Key_Right) << shift << QRect(24, 16, 51, 40);
    QTest::newRow("Shift+Up lowers the height") << r << int(Qt::Key_Up) << shift << QRect(24, 16, 50, 39);
    // Shift+Left would make the width 5, below the minimum of 6, so the rect stays as it is.
    QTest::newRow("Shift+Left on 6 wide stays 6")
        << QRect(0, 0, 6, 6) << int(Qt::Key_Left) << shift << QRect(0, 0, 6, 6);
    QTest::newRow("an arrow alone does nothing") << r << int(Qt::Key_Right) << 0 << r;
    // -42 is already the leftmost place that keeps 8 pixels inside, so a further step left is
    // refused.
    QTest::newRow("Ctrl+Left keeps 8 inside")
        << QRect(-42, 0, 50, 40) << int(Qt::Key_Left) << ctrl << QRect(-42, 0, 50, 40);
}

void MoveResize::keys() {
    QFETCH(QRect, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRect, expected);
    // The static result is checked first. The same key then goes through a real key event, so the
    // panel's own key handling must agree with it.
    QCOMPARE(
        DesignerPanel::KeyedBounds(start, key, Qt::KeyboardModifiers::fromInt(modifiers), QSize(241, 313)),
        expected);
    // And through the panel itself.
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->setGeometry(start);
    // selectControl must give RT1 the keyboard focus, which the next line checks. Otherwise the
    // key click would not reach the code under test.
    doc->RT1->selectControl(doc->hairstyleOverlay);
    QCOMPARE(doc->RT1, QApplication::focusWidget());
    QTest::keyClick(doc->RT1, Qt::Key(key), Qt::KeyboardModifiers::fromInt(modifiers));
    QCOMPARE(doc->hairstyleOverlay->geometry(), expected);
}

// A mouse drag moves only an outline. The overlay's geometry stays put while dragging and changes
// on release, where 16 + 5 = 21 lands at 24.
void MoveResize::dragShowsOutlineUntilRelease() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->setGeometry(16, 16, 100, 80);
    QWidget* target = doc->hairstyleOverlay;
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(doc->RT1->selectedControl(), doc->hairstyleOverlay);
    // The move event is built by hand so that its buttons state holds LeftButton, which marks the
    // move as made with the button down.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 30), target->mapToGlobal(QPointF(35, 30)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(16, 16, 100, 80)); // only the outline moved
    QVERIFY(doc->RT1->isDragging());
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(35, 30));
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(24, 16, 100, 80));
    // A key step after the drag is not snapped, so 24 + 1 gives 25.
    QTest::keyClick(doc->RT1, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(doc->hairstyleOverlay->x(), 25);
}

void MoveResize::hiddenHairstyleSelectsPhotoView() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    QVERIFY(doc->hairstyleOverlay->isHidden());
    // The overlay is hidden, so a press on the photo view selects the photo view itself.
    QTest::mousePress(doc->photoView, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(doc->RT1->selectedControl(), doc->photoView);
    // The release ends the press so that no drag is left pending when cleanup runs.
    QTest::mouseRelease(doc->photoView, Qt::LeftButton, {}, QPoint(10, 10));
}

void MoveResize::escapeDropsSelection() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->hairstyleOverlay->show();
    const QRect bounds(8, 8, 60, 50);
    doc->hairstyleOverlay->setGeometry(bounds);
    doc->RT1->selectControl(doc->hairstyleOverlay);
    // Escape clears the selection and must leave the bounds it had untouched.
    QTest::keyClick(doc->RT1, Qt::Key_Escape);
    QVERIFY(!doc->RT1->selectedControl());
    QCOMPARE(doc->hairstyleOverlay->geometry(), bounds);
}

void MoveResize::modeResetRecordsScale_data() {
    QTest::addColumn<QSize>("stretched");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    // The recorded scale is the stretched size over hairstyle 1's 100 x 80: 150 / 100 = 1.5 and
    // 120 / 80 = 1.5. Likewise 133 / 100 = 1.33 and 80 / 80 = 1.0, and the natural size gives 1.0
    // both ways.
    QTest::newRow("150 x 120") << QSize(150, 120) << 1.5 << 1.5;
    QTest::newRow("133 x 80") << QSize(133, 80) << 1.33 << 1.0;
    QTest::newRow("natural") << QSize(100, 80) << 1.0 << 1.0;
}

void MoveResize::modeResetRecordsScale() {
    QFETCH(QSize, stretched);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->hairstyleOverlay->setGeometry(QRect(QPoint(16, 24), stretched));
    // Move/Resize records the overlay's scale and copies its top-left into lbLeft and lbTop. It
    // also leaves RT1 active with nothing selected.
    window->command(CommandId::MoveResizeButton)->trigger();
    QCOMPARE(window->state().StyleScaleX, scaleX);
    QCOMPARE(window->state().StyleScaleY, scaleY);
    QCOMPARE(doc->lbLeft, 16);
    QCOMPARE(doc->lbTop, 24);
    QVERIFY(doc->RT1->isActive());
    QVERIFY(!doc->RT1->selectedControl());
}

void MoveResize::zeroNaturalSizeNeverDivides() {
    // Removing the first hairstyle's file before the photo opens leaves lbW at 0. The mode reset
    // must then keep both scales at 1.0 instead of dividing by that zero.
    QFile::remove(ws->path(QStringLiteral("Styles4/Short and Light/1.GIF")));
    Document* doc = openPhoto();
    QVERIFY(doc);
    QCOMPARE(doc->lbW, 0);
    window->command(CommandId::MoveResizeButton)->trigger();
    QCOMPARE(window->state().StyleScaleX, 1.0);
    QCOMPARE(window->state().StyleScaleY, 1.0);
}

void MoveResize::placeHairstyle_data() {
    // Rows give the object names of the folder and type buttons, the folder and type names, how
    // many hairstyles to add, the expected caption prefix and the type index as text.
    QTest::addColumn<QString>("folderButton");
    QTest::addColumn<QString>("typeButton");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typeIndex");
    QTest::newRow("Styles3, Long and Light, 12") << "BTS3"
                                                 << "BTLC"
                                                 << "Styles3"
                                                 << "Long and Light" << 12 << "12 - S3: Long and Light"
                                                 << "4";
    QTest::newRow("User, For Men, 3") << "BTUS"
                                      << "BTFM"
                                      << "User"
                                      << "For Men" << 3 << "3 - U: For Men"
                                      << "6";
}

void MoveResize::placeHairstyle() {
    QFETCH(QString, folderButton);
    QFETCH(QString, typeButton);
    QFETCH(QString, folder);
    QFETCH(QString, type);
    QFETCH(int, number);
    QFETCH(QString, caption);
    QFETCH(QString, typeIndex);
    // Hairstyle n is made (40 + n) x (30 + n), so each one has its own size and the geometry check
    // below proves which was placed. For number 12, the last one is 52 x 42.
    for (int n = 1; n <= number; ++n)
        ws->addHairstyle(folder, type, QStringLiteral("%1.GIF").arg(n), QSize(40 + n, 30 + n));
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->findChild<QToolButton*>(folderButton)->click();
    window->findChild<QToolButton*>(typeButton)->click();
    window->styles()->stylesList->waitUntilLoaded();
    // Rows count from 0, so number - 1 is the last hairstyle added.
    clickThumbnail(number - 1, Qt::LeftButton);
    // The caption is the hairstyle text, an em dash and the photo's file name.
    QCOMPARE(doc->windowTitle(), caption + QStringLiteral(" \u2014 p.png"));
    QCOMPARE(doc->model().styleNumber(), number);
    QCOMPARE(QString::number(doc->model().styleType()), typeIndex);
    QCOMPARE(doc->model().styleFolder(), folder);
    QVERIFY(!doc->hairstyleOverlay->isHidden());
    // A freshly placed hairstyle appears at the top-left in its natural size, and lbW records that
    // width.
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(0, 0, 40 + number, 30 + number));
    QCOMPARE(doc->lbW, 40 + number);
    // The white background is transparent: the lower-left pixel's colour.
    QCOMPARE(doc->hairstyleOverlay->transparentColor(), QColor(Qt::white));
}

void MoveResize::leftClickRecordsFreshHairstyle() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    window->styles()->stylesList->waitUntilLoaded();
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->setGeometry(40, 40, 150, 120); // stretched before choosing
    clickThumbnail(1, Qt::LeftButton);
    // The second run of the double select recorded the fresh picture.
    QCOMPARE(window->state().StyleScaleX, 1.0);
    QCOMPARE(window->state().StyleScaleY, 1.0);
    // The recorded origin, instead of the 40, 40 set above, shows the record was taken from the
    // new hairstyle and not from the stretched one.
    QCOMPARE(doc->lbLeft, 0);
    QCOMPARE(doc->lbTop, 0);
    QCOMPARE(doc->model().styleNumber(), 2);
}

// No photo is open, so choosing a hairstyle shows the information message. Each action adds
// exactly one message, whether it is a left click, a right click or Return.
void MoveResize::noPhotoMessageOncePerClick() {
    window->showSidePage(SidePage::Styles, true);
    window->styles()->stylesList->waitUntilLoaded();
    clickThumbnail(0, Qt::LeftButton);
    QCOMPARE(dialogs->informations,
             QStringList{QStringLiteral("First click on a photo, then choose a hairstyle!")});
    clickThumbnail(0, Qt::RightButton);
    QCOMPARE(dialogs->informations.size(), 2);
    QTest::keyClick(window->styles()->stylesList->view(), Qt::Key_Return);
    QCOMPARE(dialogs->informations.size(), 3);
}

void MoveResize::removedHairstyleKeepsCurrent() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    window->styles()->stylesList->waitUntilLoaded();
    clickThumbnail(0, Qt::LeftButton);
    doc->hairstyleOverlay->setGeometry(8, 8, 120, 90);
    // The file for row 2 is deleted after the list was loaded, so its thumbnail is still there to
    // click but its picture cannot be read.
    QFile::remove(ws->path(QStringLiteral("Styles4/Short and Light/3.GIF")));
    clickThumbnail(2, Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1); // one click, one message, though it selects twice
    QVERIFY(dialogs->errors.at(0).contains(QStringLiteral("3.GIF")));
    QCOMPARE(doc->model().styleNumber(), 1);
    QCOMPARE(doc->windowTitle(), QStringLiteral("1 - S4: Short and Light \u2014 p.png"));
    // The geometry set after placing hairstyle 1 survives the failed load, and ImageAux2 still
    // holds a picture.
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(8, 8, 120, 90));
    QVERIFY(!doc->ImageAux2.isNull());
}

void MoveResize::nextHairstyleLeavesTheCatalogueOnItsType() {
    // A second type with three 70 x (50 + n) hairstyles lets the test tell the two types apart by
    // picture size.
    for (int n = 1; n <= 3; ++n)
        ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Long and Dark"),
                         QStringLiteral("%1.GIF").arg(n), QSize(70, 50 + n));
    Document* doc = openPhoto(); // opens with the start type, Short and Light
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    QTest::mouseClick(window->styles()->TypeButtons.at(5), Qt::LeftButton); // Long and Dark
    // Only the catalogue was switched. The open document still shows Short and Light hairstyle 1
    // when Next Hairstyle runs.
    window->command(CommandId::NextHairstyle)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next != doc);
    // The new document shows the next hairstyle of its own type; the catalogue stays on the one it shows.
    QCOMPARE(next->windowTitle(), QStringLiteral("2 - S4: Short and Light \u2014 p.png"));
    QCOMPARE(window->currentTypeIndex(), 5);
    window->styles()->stylesList->waitUntilLoaded();
    // Row 2 of the Long and Dark list is its third hairstyle, 70 x 53, and it replaces the new
    // document's hairstyle.
    clickThumbnail(2, Qt::LeftButton);
    QCOMPARE(next->windowTitle(), QStringLiteral("3 - S4: Long and Dark \u2014 p.png"));
    QCOMPARE(next->hairstyleOverlay->picture().size(), QSize(70, 53));
    // Switching tabs and opening another photo keep the type the buttons show.
    window->showSidePage(SidePage::Photos, true);
    window->showSidePage(SidePage::Styles, true);
    QCOMPARE(window->currentTypeIndex(), 5);
    QVERIFY(window->styles()->TypeButtons.at(5)->isChecked());
    // The third document takes its type from the checked button, 5, and not from the start type.
    Document* third = openPhoto();
    QVERIFY(third);
    QCOMPARE(third->model().styleType(), 5);
}

void MoveResize::nextHairstyleUsesScaleOfLastReset() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    window->styles()->stylesList->waitUntilLoaded();
    clickThumbnail(0, Qt::LeftButton);
    doc->hairstyleOverlay->setGeometry(32, 24, 150, 120); // resized after the last reset
    // Next Hairstyle opens a second document on the same photo with hairstyle 2. Its size is the
    // 100 x 80 picture times the scale recorded by the click above, 1.0. Its position is taken
    // from the overlay as it stands now.
    window->command(CommandId::NextHairstyle)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next != doc);
    QCOMPARE(next->model().styleNumber(), 2);
    QCOMPARE(next->hairstyleOverlay->geometry(),
             QRect(32, 24, 100, 80)); // position live, scale 1.0 of the reset
    QCOMPARE(next->model().photoFile(), doc->model().photoFile());
    QCOMPARE(window->documents().size(), 2);
    QCOMPARE(next->model().origin(), PhotoOrigin::NextHairstyle);
}

void MoveResize::showHideAndUpdateColor() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->command(CommandId::ShowHairstyle)->trigger();
    QVERIFY(!doc->hairstyleOverlay->isHidden());
    // Show Hairstyle also switches the side panel to the Colors page.
    QCOMPARE(window->SidePanel()->currentIndex(), int(SidePage::Colors));
    // Update Color commits the current look as the reference copy.
    doc->hairstyleOverlay->pictureForEditing().fill(Qt::red);
    // The picture being edited was filled red, and Update Color must copy it into ImageAux2. Pixel
    // (5, 5) is simply a point inside the picture.
    window->findChild<QToolButton*>(QStringLiteral("BT_UPDTHAIR"))->click();
    QCOMPARE(doc->ImageAux2.pixelColor(5, 5), QColor(Qt::red));
    window->command(CommandId::HideHairstyle)->trigger();
    QVERIFY(doc->hairstyleOverlay->isHidden());
    // Hide both hides and disables the overlay.
    QVERIFY(!doc->hairstyleOverlay->isEnabled());
    // Hidden: Update Color changes nothing.
    doc->hairstyleOverlay->pictureForEditing().fill(Qt::blue);
    window->findChild<QToolButton*>(QStringLiteral("BT_UPDTHAIR"))->click();
    QCOMPARE(doc->ImageAux2.pixelColor(5, 5), QColor(Qt::red));
}

void MoveResize::snapshotHasNoGrabHandles() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->setGeometry(40, 40, 100, 80);
    const QImage without = doc->WindowSnapshot();
    doc->RT1->selectControl(doc->hairstyleOverlay);
    // The snapshot taken with the overlay selected must equal the one without a selection, pixel
    // for pixel, so selection marks never reach the snapshot.
    QCOMPARE(doc->WindowSnapshot(), without);
}

void MoveResize::turnKeys_data() {
    // Each entry packs a key code and its modifiers into one int, and turnKeys splits them again
    // with KeyboardModifierMask.
    QTest::addColumn<QList<int>>("keys"); // key codes with their modifiers
    QTest::addColumn<double>("angle");
    const int ctrl = int(Qt::ControlModifier), shift = int(Qt::ShiftModifier);
    // Ctrl+Page Up adds 1 degree and Ctrl+Page Down subtracts 1. With Shift the step is 5, so 5 +
    // 1 = 6 and -5 + 5 = 0.
    QTest::newRow("Ctrl+Page Up turns 1 degree counter-clockwise")
        << QList<int>{Qt::Key_PageUp | ctrl} << 1.0;
    QTest::newRow("Ctrl+Page Down turns back") << QList<int>{Qt::Key_PageDown | ctrl} << -1.0;
    QTest::newRow("with Shift by 5") << QList<int>{Qt::Key_PageUp | ctrl | shift, Qt::Key_PageUp | ctrl}
                                     << 6.0;
    QTest::newRow("back to upright") << QList<int>{Qt::Key_PageDown | ctrl | shift,
                                                   Qt::Key_PageUp | ctrl | shift}
                                     << 0.0;
    // Only Ctrl or Ctrl+Shift turn the hairstyle. No modifier, or an added Alt, leaves the angle
    // at 0.
    QTest::newRow("Page Up alone does not turn") << QList<int>{Qt::Key_PageUp} << 0.0;
    QTest::newRow("Alt+Ctrl+Page Up does not turn")
        << QList<int>{Qt::Key_PageUp | ctrl | int(Qt::AltModifier)} << 0.0;
    QList<int> round;
    // 37 steps of 5 make 185 degrees, which is reported as 185 - 360 = -175, so the angle stays
    // within half a turn either way.
    for (int i = 0; i < 37; ++i)
        round.append(Qt::Key_PageUp | ctrl | shift);
    QTest::newRow("past half a turn comes round from the other side") << round << -175.0;
}

void MoveResize::turnKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(double, angle);
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->command(CommandId::ShowHairstyle)->trigger();
    window->command(CommandId::MoveResizeButton)->trigger();
    doc->hairstyleOverlay->setGeometry(40, 48, 100, 80);
    // MarkSaved clears the unsaved flag after the setup, so the unsaved check below reflects only
    // the key presses.
    doc->MarkSaved();
    // The user clicks the hairstyle, then types.
    QTest::mouseClick(doc->hairstyleOverlay, Qt::LeftButton, {}, QPoint(50, 40));
    QCOMPARE(doc->RT1->selectedControl(), doc->hairstyleOverlay);
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));

    QCOMPARE(doc->model().placement().angle, angle);
    QCOMPARE(doc->RT1->hairstyleAngle(), angle);
    // A turn marks the document unsaved, while keys that leave the angle at 0 do not.
    QCOMPARE(doc->HasUnsavedChanges(), angle != 0.0);
    // Turned about its centre: the control holds the turned bounds around the same middle.
    const QRect bounds = doc->hairstyleOverlay->geometry();
    // QRect::center of (40, 48, 100, 80) is ((40 + 139) / 2, (48 + 127) / 2) = (89, 87). A turn
    // must keep that middle to within one pixel of rounding.
    QVERIFY2(std::abs(bounds.center().x() - 89) <= 1 && std::abs(bounds.center().y() - 87) <= 1,
             qPrintable(QStringLiteral("centre %1,%2").arg(bounds.center().x()).arg(bounds.center().y())));
    if (angle == 0.0) {
        QCOMPARE(bounds, QRect(40, 48, 100, 80));
        QVERIFY(DesignerPanel::AngleText(angle).isEmpty());
    } else {
        const double a = angle * M_PI / 180.0;
        // w is the width of the box around a 100 x 80 rect turned by the angle. At 6 degrees it is
        // 100 * 0.995 + 80 * 0.105, about 107.8.
        const double w = 100 * std::abs(std::cos(a)) + 80 * std::abs(std::sin(a));
        // The turned picture keeps a one-pixel border of its transparent colour
        // on each side, stretched with the hairstyle.
        QVERIFY2(std::abs(bounds.width() - w) <= 5,
                 qPrintable(QStringLiteral("width %1").arg(bounds.width())));
        // AngleText gives the number followed by a degree sign, such as 6°, and an empty string at
        // 0.
        QCOMPARE(DesignerPanel::AngleText(angle), QString::number(angle) + QChar(0x00B0));
    }
}

// Dragging a turned hairstyle moves it without undoing the turn; the mode
// reset records its unturned place, and Next Hairstyle carries place and turn on.
void MoveResize::turnedHairstyleDraggedAndCarriedOn() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->command(CommandId::ShowHairstyle)->trigger();
    window->command(CommandId::MoveResizeButton)->trigger();
    doc->hairstyleOverlay->setGeometry(40, 48, 100, 80);
    // RT1 takes the focus so the turn keys reach it.
    doc->RT1->setFocus();
    // Two Ctrl+Shift+Page Down steps of 5 turn the hairstyle to -10 degrees before the drag.
    QTest::keyClick(doc->RT1, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(doc->RT1, Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(doc->model().placement().angle, -10.0);
    const QPointF centre = doc->model().placement().centre;
    const QRect turned = doc->hairstyleOverlay->geometry();

    // Drag the turned hairstyle 16 pixels to the right.
    const QPoint grip =
        doc->hairstyleOverlay->mapTo(doc->RT1, QPoint(turned.width() / 2, turned.height() / 2));
    // The grip is the middle of the turned overlay mapped into RT1's coordinates. The press, move
    // and release all go to RT1 itself.
    QTest::mousePress(doc->RT1, Qt::LeftButton, {}, grip);
    QTest::mouseMove(doc->RT1, grip + QPoint(16, 0));
    QTest::mouseRelease(doc->RT1, Qt::LeftButton, {}, grip + QPoint(16, 0));
    // The drag keeps the size of the turned bounds, so the turn was not undone.
    QCOMPARE(doc->hairstyleOverlay->geometry().size(), turned.size());
    const StylePlacement moved = doc->model().placement();
    QCOMPARE(moved.angle, -10.0);
    // perPhotoPixel converts view pixels into photo pixels. The placement centre must move in x by
    // the overlay's view shift divided by it, and must not move in y.
    const double perPhotoPixel = doc->photoView->displayRect().width() / doc->photoView->photo().width();
    const double shift = (doc->hairstyleOverlay->x() - turned.x()) / perPhotoPixel;
    QVERIFY(shift > 0);
    QVERIFY(std::abs(moved.centre.x() - centre.x() - shift) < 0.01);
    QVERIFY(std::abs(moved.centre.y() - centre.y()) < 0.01);

    window->command(CommandId::MoveResizeButton)->trigger();
    // After the mode reset, lbLeft and lbTop hold the top-left of the unturned 100 x 80 bounds,
    // not of the larger turned box.
    const QRect unturned = doc->unturnedViewBounds();
    QCOMPARE(QPoint(doc->lbLeft, doc->lbTop), unturned.topLeft());
    QCOMPARE(unturned.size(), QSize(100, 80));
    QCOMPARE(window->state().StyleScaleX, 1.0);

    // Next Hairstyle must carry the angle, the unturned bounds and the turned view geometry into
    // the new document.
    window->command(CommandId::NextHairstyle)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next && next != doc);
    QCOMPARE(next->model().placement().angle, -10.0);
    QCOMPARE(next->unturnedViewBounds(), unturned);
    QCOMPARE(next->hairstyleOverlay->geometry(), doc->hairstyleOverlay->geometry());
}

QTEST_MAIN(MoveResize)
#include "tst_move_resize.moc"
