// Fitting a hairstyle: the designer panel's drags and keys, the mode reset's
// records, placing a hairstyle, Next Hairstyle, Show, Hide and Update Color.
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "catalogue/StylesPanel.h"
#include "components/widgets/DesignerPanel.h"
#include "components/widgets/ThumbnailList.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "document/MoveResizeMode.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"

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

private:
    Document* openPhoto();
    void clickThumbnail(int row, Qt::MouseButton button);
};

void MoveResize::init() {
    setUp();
    for (int n = 1; n <= 3; ++n)
        ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"),
                         QStringLiteral("%1.GIF").arg(n), QSize(100, 80));
    QVERIFY(startWindow(QSize(1000, 800)));
}

void MoveResize::cleanup() {
    tearDown();
}

Document* MoveResize::openPhoto() {
    dialogs->nextOpenFile = ws->addPhoto(QStringLiteral("p.png"), 243, 315, Qt::darkCyan);
    window->command(CommandId::AbrirFoto1)->trigger();
    return window->activeDocument();
}

void MoveResize::clickThumbnail(int row, Qt::MouseButton button) {
    ThumbnailList* list = window->styles()->ImageEnMView2;
    const QPoint centre = list->view()->visualRect(list->model()->index(row)).center();
    QTest::mouseClick(list->view()->viewport(), button, {}, centre);
}

void MoveResize::mouseDrags_data() {
    QTest::addColumn<QRect>("start");
    QTest::addColumn<int>("edges");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    const QSize parent(241, 313);
    Q_UNUSED(parent);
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
    QTest::newRow("kept 8 inside on the right")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(500, 0) << QRect(233, 0, 50, 40);
    QTest::newRow("kept 8 inside at the top left")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Move) << QPoint(-500, -500) << QRect(-42, -32, 50, 40);
    QTest::newRow("right handle snaps the right edge")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Right) << QPoint(7, 0) << QRect(0, 0, 56, 40);
    QTest::newRow("bottom-left handle")
        << QRect(16, 16, 50, 40) << int(DesignerPanel::Left | DesignerPanel::Bottom) << QPoint(-8, 10)
        << QRect(8, 16, 58, 48);
    QTest::newRow("never smaller than 6 wide")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Right) << QPoint(-100, 0) << QRect(0, 0, 6, 40);
    QTest::newRow("never smaller than 6 high, from the top")
        << QRect(0, 0, 50, 40) << int(DesignerPanel::Top) << QPoint(0, 100) << QRect(0, 34, 50, 6);
}

void MoveResize::mouseDrags() {
    QFETCH(QRect, start);
    QFETCH(int, edges);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QCOMPARE(DesignerPanel::DraggedBounds(start, Edges::fromInt(edges), delta, QSize(241, 313)), expected);
}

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
    QTest::newRow("Shift+Left on 6 wide stays 6")
        << QRect(0, 0, 6, 6) << int(Qt::Key_Left) << shift << QRect(0, 0, 6, 6);
    QTest::newRow("an arrow alone does nothing") << r << int(Qt::Key_Right) << 0 << r;
    QTest::newRow("Ctrl+Left keeps 8 inside")
        << QRect(-42, 0, 50, 40) << int(Qt::Key_Left) << ctrl << QRect(-42, 0, 50, 40);
}

void MoveResize::keys() {
    QFETCH(QRect, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QRect, expected);
    QCOMPARE(
        DesignerPanel::KeyedBounds(start, key, Qt::KeyboardModifiers::fromInt(modifiers), QSize(241, 313)),
        expected);
    // And through the panel itself.
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->Image2->show();
    doc->Image2->setGeometry(start);
    doc->RT1->selectControl(doc->Image2);
    QCOMPARE(doc->RT1, QApplication::focusWidget());
    QTest::keyClick(doc->RT1, Qt::Key(key), Qt::KeyboardModifiers::fromInt(modifiers));
    QCOMPARE(doc->Image2->geometry(), expected);
}

void MoveResize::dragShowsOutlineUntilRelease() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->Image2->show();
    doc->Image2->setGeometry(16, 16, 100, 80);
    QWidget* target = doc->Image2;
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(doc->RT1->selectedControl(), doc->Image2);
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 30), target->mapToGlobal(QPointF(35, 30)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QCOMPARE(doc->Image2->geometry(), QRect(16, 16, 100, 80)); // only the outline moved
    QVERIFY(doc->RT1->isDragging());
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(35, 30));
    QCOMPARE(doc->Image2->geometry(), QRect(24, 16, 100, 80));
    QTest::keyClick(doc->RT1, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(doc->Image2->x(), 25);
}

void MoveResize::hiddenHairstyleSelectsPhotoView() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    QVERIFY(doc->Image2->isHidden());
    QTest::mousePress(doc->Image1, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(doc->RT1->selectedControl(), doc->Image1);
    QTest::mouseRelease(doc->Image1, Qt::LeftButton, {}, QPoint(10, 10));
}

void MoveResize::escapeDropsSelection() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->Image2->show();
    const QRect bounds(8, 8, 60, 50);
    doc->Image2->setGeometry(bounds);
    doc->RT1->selectControl(doc->Image2);
    QTest::keyClick(doc->RT1, Qt::Key_Escape);
    QVERIFY(!doc->RT1->selectedControl());
    QCOMPARE(doc->Image2->geometry(), bounds);
}

void MoveResize::modeResetRecordsScale_data() {
    QTest::addColumn<QSize>("stretched");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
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
    doc->Image2->setGeometry(QRect(QPoint(16, 24), stretched));
    window->command(CommandId::BT_SCROLL)->trigger();
    QCOMPARE(window->state().StyleScaleX, scaleX);
    QCOMPARE(window->state().StyleScaleY, scaleY);
    QCOMPARE(doc->lbLeft, 16);
    QCOMPARE(doc->lbTop, 24);
    QVERIFY(doc->RT1->isActive());
    QVERIFY(!doc->RT1->selectedControl());
}

void MoveResize::zeroNaturalSizeNeverDivides() {
    QFile::remove(ws->path(QStringLiteral("Styles4/Short and Light/1.GIF")));
    Document* doc = openPhoto();
    QVERIFY(doc);
    QCOMPARE(doc->lbW, 0);
    window->command(CommandId::BT_SCROLL)->trigger();
    QCOMPARE(window->state().StyleScaleX, 1.0);
    QCOMPARE(window->state().StyleScaleY, 1.0);
}

void MoveResize::placeHairstyle_data() {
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
    for (int n = 1; n <= number; ++n)
        ws->addHairstyle(folder, type, QStringLiteral("%1.GIF").arg(n), QSize(40 + n, 30 + n));
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->findChild<QToolButton*>(folderButton)->click();
    window->findChild<QToolButton*>(typeButton)->click();
    window->styles()->ImageEnMView2->waitUntilLoaded();
    clickThumbnail(number - 1, Qt::LeftButton);
    QCOMPARE(doc->windowTitle(), caption + QStringLiteral(" \u2014 p.png"));
    QCOMPARE(doc->StyleNumber, number);
    QCOMPARE(QString::number(doc->lblTipo), typeIndex);
    QCOMPARE(doc->Hair, folder);
    QVERIFY(!doc->Image2->isHidden());
    QCOMPARE(doc->Image2->geometry(), QRect(0, 0, 40 + number, 30 + number));
    QCOMPARE(doc->lbW, 40 + number);
    // The white background is transparent: the lower-left pixel's colour.
    QCOMPARE(doc->Image2->transparentColor(), QColor(Qt::white));
}

void MoveResize::leftClickRecordsFreshHairstyle() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    window->styles()->ImageEnMView2->waitUntilLoaded();
    doc->Image2->show();
    doc->Image2->setGeometry(40, 40, 150, 120); // stretched before choosing
    clickThumbnail(1, Qt::LeftButton);
    // The second run of the double select recorded the fresh picture.
    QCOMPARE(window->state().StyleScaleX, 1.0);
    QCOMPARE(window->state().StyleScaleY, 1.0);
    QCOMPARE(doc->lbLeft, 0);
    QCOMPARE(doc->lbTop, 0);
    QCOMPARE(doc->StyleNumber, 2);
}

void MoveResize::noPhotoMessageOncePerClick() {
    window->showSidePage(SidePage::Styles, true);
    window->styles()->ImageEnMView2->waitUntilLoaded();
    clickThumbnail(0, Qt::LeftButton);
    QCOMPARE(dialogs->informations,
             QStringList{QStringLiteral("First click on a photo, then choose a hairstyle!")});
    clickThumbnail(0, Qt::RightButton);
    QCOMPARE(dialogs->informations.size(), 2);
    QTest::keyClick(window->styles()->ImageEnMView2->view(), Qt::Key_Return);
    QCOMPARE(dialogs->informations.size(), 3);
}

void MoveResize::removedHairstyleKeepsCurrent() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    window->styles()->ImageEnMView2->waitUntilLoaded();
    clickThumbnail(0, Qt::LeftButton);
    doc->Image2->setGeometry(8, 8, 120, 90);
    QFile::remove(ws->path(QStringLiteral("Styles4/Short and Light/3.GIF")));
    clickThumbnail(2, Qt::LeftButton);
    QCOMPARE(dialogs->errors.size(), 1); // one click, one message, though it selects twice
    QVERIFY(dialogs->errors.at(0).contains(QStringLiteral("3.GIF")));
    QCOMPARE(doc->StyleNumber, 1);
    QCOMPARE(doc->windowTitle(), QStringLiteral("1 - S4: Short and Light \u2014 p.png"));
    QCOMPARE(doc->Image2->geometry(), QRect(8, 8, 120, 90));
    QVERIFY(!doc->ImageAux2.isNull());
}

void MoveResize::nextHairstyleLeavesTheCatalogueOnItsType() {
    for (int n = 1; n <= 3; ++n)
        ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Long and Dark"),
                         QStringLiteral("%1.GIF").arg(n), QSize(70, 50 + n));
    Document* doc = openPhoto(); // opens with the start type, Short and Light
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    QTest::mouseClick(window->styles()->TypeButtons.at(5), Qt::LeftButton); // Long and Dark
    window->command(CommandId::Replay1)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next != doc);
    // The new document shows the next hairstyle of its own type; the catalogue stays on the one it shows.
    QCOMPARE(next->windowTitle(), QStringLiteral("2 - S4: Short and Light \u2014 p.png"));
    QCOMPARE(window->currentTypeIndex(), 5);
    window->styles()->ImageEnMView2->waitUntilLoaded();
    clickThumbnail(2, Qt::LeftButton);
    QCOMPARE(next->windowTitle(), QStringLiteral("3 - S4: Long and Dark \u2014 p.png"));
    QCOMPARE(next->Image2->picture().size(), QSize(70, 53));
    // Switching tabs and opening another photo keep the type the buttons show.
    window->showSidePage(SidePage::Photos, true);
    window->showSidePage(SidePage::Styles, true);
    QCOMPARE(window->currentTypeIndex(), 5);
    QVERIFY(window->styles()->TypeButtons.at(5)->isChecked());
    Document* third = openPhoto();
    QVERIFY(third);
    QCOMPARE(third->lblTipo, 5);
}

void MoveResize::nextHairstyleUsesScaleOfLastReset() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->showSidePage(SidePage::Styles, true);
    window->styles()->ImageEnMView2->waitUntilLoaded();
    clickThumbnail(0, Qt::LeftButton);
    doc->Image2->setGeometry(32, 24, 150, 120); // resized after the last reset
    window->command(CommandId::Replay1)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next != doc);
    QCOMPARE(next->StyleNumber, 2);
    QCOMPARE(next->Image2->geometry(), QRect(32, 24, 100, 80)); // position live, scale 1.0 of the reset
    QCOMPARE(next->lblFilename, doc->lblFilename);
    QCOMPARE(window->documents().size(), 2);
    QVERIFY(!window->state().OpeningNextStyle);
}

void MoveResize::showHideAndUpdateColor() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    window->command(CommandId::Inserir1)->trigger();
    QVERIFY(!doc->Image2->isHidden());
    QCOMPARE(window->SidePanel()->currentIndex(), int(SidePage::Colors));
    QCOMPARE(window->state().ImageEnView1.size(), QSize(100, 80));
    // Update Color commits the current look as the reference copy.
    doc->Image2->pictureForEditing().fill(Qt::red);
    window->findChild<QToolButton*>(QStringLiteral("BT_UPDTHAIR"))->click();
    QCOMPARE(doc->ImageAux2.pixelColor(5, 5), QColor(Qt::red));
    window->command(CommandId::ApagarCabelo1)->trigger();
    QVERIFY(doc->Image2->isHidden());
    QVERIFY(!doc->Image2->isEnabled());
    // Hidden: Update Color changes nothing.
    doc->Image2->pictureForEditing().fill(Qt::blue);
    window->findChild<QToolButton*>(QStringLiteral("BT_UPDTHAIR"))->click();
    QCOMPARE(doc->ImageAux2.pixelColor(5, 5), QColor(Qt::red));
}

void MoveResize::snapshotHasNoGrabHandles() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    doc->Image2->show();
    doc->Image2->setGeometry(40, 40, 100, 80);
    const QImage without = doc->WindowSnapshot();
    doc->RT1->selectControl(doc->Image2);
    QCOMPARE(doc->WindowSnapshot(), without);
}

QTEST_MAIN(MoveResize)
#include "tst_move_resize.moc"
