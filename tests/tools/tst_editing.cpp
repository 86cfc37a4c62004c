// Selections, crop, view sizes, undo, copy and paste on a document.
#include "app/MainWindow.h"
#include "components/pictures/GifWriter.h"
#include "components/widgets/DesignerPanel.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"
#include "tools/ViewSizeCommands.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>

// Each test function gets a fresh workspace and window from init (setUp, then one hairstyle file,
// then a 1200x900 window) and loses them in cleanup. Documents are opened through openPhoto or
// pasted through Colar1. Commands are fired by name with trigger or clicked through menus with
// chooseFromMenu. Results are read back from photoView, hairstyleOverlay, ImageAux2, the window
// state and the messages collected in dialogs.
class Editing : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // Each row gives a starting zoom, a command name, and the zoom expected after one step of that
    // command.
    void zoomSteps_data();
    void zoomSteps();
    void zoomKeepsCentreAndHairstyle();
    void refreshFitsAgainAfterZoom();
    void cropRefusals_data();
    void cropRefusals();
    void cropShrinksWindowAndUndoKeepsCrop();
    void undoTable();
    void undoHistoryWithKeys();
    void undoStepsKeepPhotoAndHairstyleTogether();
    void undoHairstyleOrPhoto();
    void undoWithHairstyleShownWalksWholeSteps();
    void lassoModeTurnsAutoUndoOff();
    void escapeInLassoWhitens();
    void selectionChangeInLassoShowsColors();
    void rectangleSelectHidesHairstyle();
    void flip();
    void normalSizeReloadsHairstyle();
    void normalSizeWhenPhotoDeleted();
    void fitWindowToPhotoResamples();
    void originalPhotoSize();
    void copyLassoIsBlackOutside();
    void copyWithoutSelectionIsWindowWithHairstyle();
    void pasteNumbersTempFiles();
    void pasteWithoutPicture();
    void pasteWithMaximizedDocument();
    void pasteOfBytesThatAreNoPictureChangesNothing();
    void pasteWhenTempCannotBeWritten();

private:
    // The default 241x313 opens at 100 % zoom in the 1200x900 window, as
    // cropShrinksWindowAndUndoKeepsCrop checks.
    Document* openPhoto(QSize size = QSize(241, 313));
    // Looks the command up by its name and fires the window's QAction directly, with no menu or
    // key involved.
    void trigger(const char* command) { window->command(*CommandByName(QLatin1String(command)))->trigger(); }
    // Opens the menu from the menu bar and clicks the item, with the mouse.
    void chooseFromMenu(const char* menuName, const char* command);
};

void Editing::init() {
    // The hairstyle file must exist before startWindow, so the Inserir1 command has a 60x40
    // picture in colour 200,0,0 to load.
    setUp();
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(60, 40), QColor(200, 0, 0));
    QVERIFY(startWindow(QSize(1200, 900)));
}

void Editing::cleanup() {
    tearDown();
}

Document* Editing::openPhoto(QSize size) {
    // Left half dark, right half light, so crops and copies show where they came from.
    QImage photo(size, QImage::Format_RGB32);
    // For the default width 241, width / 2 is 120, so columns 0 to 119 keep the dark colour and
    // columns 120 to 240 get the light one.
    photo.fill(QColor(30, 60, 90));
    for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x)
            photo.setPixelColor(x, y, QColor(220, 190, 160));
    // The file name is numbered by the count of open documents (photo0.png, photo1.png, …), so a
    // second photo opened in the same test does not overwrite the first one's file.
    const QString path = ws->path(QStringLiteral("Photos/photo%1.png").arg(window->documents().size()));
    photo.save(path);
    // The path is placed in dialogs->nextOpenFile before AbrirFoto1 fires, and the document
    // AbrirFoto1 opens is then taken as the active one.
    dialogs->nextOpenFile = path;
    trigger("AbrirFoto1");
    return window->activeDocument();
}

void Editing::chooseFromMenu(const char* menuName, const char* command) {
    auto* menu = window->findChild<QMenu*>(QLatin1String(menuName));
    QVERIFY(menu);
    QMenuBar* bar = window->menuBar();
    // Clicks the centre of the menu's title in the menu bar, then waits, because the popup appears
    // asynchronously.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QAction* item = window->command(*CommandByName(QLatin1String(command)));
    // Checks that the action belongs to this menu, so the click at its geometry lands on that item
    // and not on whatever sits there in another menu.
    QVERIFY(menu->actions().contains(item));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // Waits for the popup to close, so the next step sees the state after the command has run.
    QTRY_VERIFY(!menu->isVisible());
}

void Editing::zoomSteps_data() {
    QTest::addColumn<double>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("to");
    // Zooming out from 7 % lands on 2 %, while 2 % and 5 % stay where they are. Zooming in from
    // 100 % adds 5 points.
    QTest::newRow("7 % out to 2 %") << 7.0 << "ZoomOut1" << 2.0;
    QTest::newRow("2 % out stays 2 %") << 2.0 << "ZoomOut1" << 2.0;
    QTest::newRow("5 % out stays 5 %") << 5.0 << "ZoomOut1" << 5.0;
    QTest::newRow("in by 5") << 100.0 << "ZoomIn1" << 105.0;
}

void Editing::zoomSteps() {
    QFETCH(double, from);
    QFETCH(QString, command);
    QFETCH(double, to);
    Document* doc = openPhoto();
    QVERIFY(doc);
    // The starting zoom is placed while auto-fit is off; auto-fit is then switched back on with a
    // second argument of false before the step runs.
    doc->photoView->setAutoFit(false);
    doc->photoView->setZoom(from);
    doc->photoView->setAutoFit(true, false);
    window->command(*CommandByName(command))->trigger();
    QCOMPARE(doc->photoView->zoom(), to);
}

void Editing::zoomKeepsCentreAndHairstyle() {
    Document* doc = openPhoto(QSize(400, 520));
    QVERIFY(doc);
    trigger("Inserir1");
    const QRect hair = doc->hairstyleOverlay->geometry();
    const QPointF centre(doc->photoView->width() / 2.0, doc->photoView->height() / 2.0);
    // Twenty steps of ZoomIn1 come first, so the step that is measured starts from a zoomed-in
    // view.
    for (int i = 0; i < 20; ++i)
        trigger("ZoomIn1");
    // The view's centre, mapped into photo coordinates before and after one more step, must move
    // by less than one photo pixel on each axis.
    const QPointF before = doc->photoView->viewToPhoto(centre);
    trigger("ZoomIn1");
    const QPointF after = doc->photoView->viewToPhoto(centre);
    QVERIFY2(
        std::abs(before.x() - after.x()) < 1.0 && std::abs(before.y() - after.y()) < 1.0,
        qPrintable(
            QStringLiteral("%1,%2 -> %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
    // The hairstyle overlay's geometry is taken before any zoom and must come through all 21 steps
    // unchanged.
    QCOMPARE(doc->hairstyleOverlay->geometry(), hair);
}

void Editing::refreshFitsAgainAfterZoom() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    const double fitted = doc->photoView->zoom();
    trigger("ZoomIn1");
    trigger("ZoomIn1");
    // Two steps of ZoomIn1 at 5 points each give the fitted zoom plus 10. Equalizar1 must then
    // bring the view back to exactly the fitted value.
    QCOMPARE(doc->photoView->zoom(), fitted + 10);
    trigger("Equalizar1");
    QCOMPARE(doc->photoView->zoom(), fitted);
}

void Editing::cropRefusals_data() {
    QTest::addColumn<bool>("lasso");
    // A crop needs a rectangle selection: having no selection and having a lasso selection are
    // refused in the same way.
    QTest::newRow("no selection") << false;
    QTest::newRow("lasso selection") << true;
}

void Editing::cropRefusals() {
    QFETCH(bool, lasso);
    Document* doc = openPhoto();
    QVERIFY(doc);
    const QImage before = doc->photoView->photo();
    if (lasso) {
        trigger("BT_LACO");
        doc->photoView->setSelection(
            PhotoSelection::Lasso(QPolygon({QPoint(5, 5), QPoint(100, 5), QPoint(5, 100)}), before.size()));
    }
    trigger("BT_CROP");
    QCOMPARE(dialogs->errors, QStringList{QStringLiteral("You must select a rectangle before you crop it.")});
    // After the refusal the photo is unchanged, the MoveResizeButton mode is checked, lasso mode
    // is off and no selection remains.
    QCOMPARE(doc->photoView->photo(), before);
    QVERIFY(window->command(CommandId::MoveResizeButton)->isChecked());
    QVERIFY(!window->state().LassoMode);
    QVERIFY(!doc->photoView->hasSelection());
}

void Editing::cropShrinksWindowAndUndoKeepsCrop() {
    Document* doc = openPhoto(QSize(241, 313));
    QVERIFY(doc);
    QCOMPARE(doc->photoView->zoom(), 100.0);
    trigger("BT_SQUARE");
    QVERIFY(window->command(CommandId::RectangleSelectButton)->isChecked());
    // Drag a rectangle with the mouse over the right (light) half.
    const QPointF origin = doc->photoView->displayRect().topLeft();
    QTest::mousePress(doc->photoView, Qt::LeftButton, {}, (origin + QPointF(130, 20)).toPoint());
    // The move event is built by hand so that it carries the held left button in its buttons()
    // state, as a drag does.
    QMouseEvent move(QEvent::MouseMove, origin + QPointF(200, 120),
                     doc->photoView->mapToGlobal(origin + QPointF(200, 120)), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(doc->photoView, &move);
    QTest::mouseRelease(doc->photoView, Qt::LeftButton, {}, (origin + QPointF(200, 120)).toPoint());
    QVERIFY(doc->photoView->hasSelection());
    // The rectangle bounds include both corners. The crop is therefore 200 - 130 + 1 = 71 pixels
    // wide and 120 - 20 + 1 = 101 pixels tall.
    QCOMPARE(doc->photoView->selection().bounds(), QRect(QPoint(130, 20), QPoint(200, 120)));
    trigger("BT_CROP");
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(doc->photoView->photo().size(), QSize(71, 101));
    // Crop pixel 0,0 comes from photo x = 130, which is at or right of column 120, so it has the
    // light colour.
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(220, 190, 160));
    // At 100 % zoom the document shrinks to the size of the cropped photo.
    QCOMPARE(doc->size(), QSize(71, 101)); // the displayed extent at the unchanged zoom
    QVERIFY(window->command(CommandId::MoveResizeButton)->isChecked());
    QVERIFY(!doc->photoView->hasSelection());
    trigger("Desfazer1"); // the cropped photo is the state saved last: Undo steps behind it
    QCOMPARE(doc->photoView->photo().size(), QSize(241, 313));
    trigger("Refazer1");
    QCOMPARE(doc->photoView->photo().size(), QSize(71, 101));
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(220, 190, 160));
}

void Editing::undoHistoryWithKeys() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    // Copies are taken because photo() is compared later, after the photo has changed.
    const QImage original = doc->photoView->photo().copy();
    trigger("Equalizar1"); // saves the photo first
    const QImage equalized = doc->photoView->photo().copy();
    trigger("BT_SQUARE");
    const auto strokeWith = [doc](Qt::GlobalColor colour) {
        // The click saves the photo as it is before the fill, so each stroke leaves the colour
        // from before it on the history.
        QTest::mouseClick(doc->photoView, Qt::LeftButton, {}, QPoint(5, 5)); // the press saves
        doc->photoView->photoForEditing().fill(colour);
    };
    strokeWith(Qt::green);
    const QImage green = doc->photoView->photo().copy();
    strokeWith(Qt::red);
    const QImage red = doc->photoView->photo().copy();
    doc->photoView->setFocus();
    const auto key = [doc](Qt::Key k) {
        QTest::keyClick(doc->photoView, k, Qt::ControlModifier);
    };
    // Each Undo first restores the state saved last, then steps further back.
    const QList<QImage> back{green, equalized, original, original};
    for (const QImage& expected : back) {
        key(Qt::Key_Z);
        QCOMPARE(doc->photoView->photo(), expected);
    }
    // The red, never saved by a press, was kept by the first Undo for Redo.
    const QList<QImage> forward{equalized, green, red, red};
    for (const QImage& expected : forward) {
        key(Qt::Key_Y);
        QCOMPARE(doc->photoView->photo(), expected);
    }
    // A change after Undo drops what Redo could reach.
    key(Qt::Key_Z);
    QCOMPARE(doc->photoView->photo(), green);
    doc->photoView->photoForEditing().fill(Qt::blue);
    const QImage blue = doc->photoView->photo().copy();
    key(Qt::Key_Y);
    QCOMPARE(doc->photoView->photo(), blue);
    key(Qt::Key_Z);
    QCOMPARE(doc->photoView->photo(), green);
    key(Qt::Key_Y);
    QCOMPARE(doc->photoView->photo(), blue);
    key(Qt::Key_Y); // the red is gone
    QCOMPARE(doc->photoView->photo(), blue);
}

void Editing::undoStepsKeepPhotoAndHairstyleTogether() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("Inserir1");
    trigger("ApagarCabelo1");
    // ImageAux2 is read after ApagarCabelo1 and must already hold a picture; it serves as the
    // saved hairstyle that Undo compares against.
    const QImage firstHair = doc->ImageAux2.copy();
    const QImage firstPhoto = doc->photoView->photo().copy();
    QVERIFY(!firstHair.isNull());
    trigger("BT_SQUARE");
    // A recoloured hairstyle committed, then a change of the photo saved after it.
    QImage recoloured = firstHair.copy();
    recoloured.fill(Qt::magenta);
    doc->hairstyleOverlay->setPicture(recoloured);
    // The magenta hairstyle is committed through TakeHairstyleSnapshot before the cyan fill. The
    // click then saves photo and hairstyle together as a single step.
    doc->TakeHairstyleSnapshot();
    doc->photoView->photoForEditing().fill(Qt::cyan);
    QTest::mouseClick(doc->photoView, Qt::LeftButton, {}, QPoint(5, 5));
    trigger("Desfazer1"); // the picture is the state just saved: one step back, photo and hairstyle
    QCOMPARE(doc->photoView->photo(), firstPhoto);
    // One Desfazer1 restores both parts to the state from before that step, and Refazer1 brings
    // back cyan and magenta together.
    QCOMPARE(doc->ImageAux2, firstHair);
    QCOMPARE(doc->hairstyleOverlay->picture(), firstHair);
    trigger("Refazer1");
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(Qt::cyan));
    QCOMPARE(doc->ImageAux2.pixelColor(0, 0), QColor(Qt::magenta));
}

void Editing::undoTable() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    const QImage original = doc->photoView->photo().copy();
    trigger("Equalizar1"); // saves first
    const QImage equalized = doc->photoView->photo().copy();
    QVERIFY(equalized != original);
    trigger("Desfazer1");
    QCOMPARE(doc->photoView->photo(), original);
    // Undo does not consume the saved state: a second Desfazer1 shows the same original picture
    // again.
    trigger("Desfazer1"); // the state is not consumed: the same picture again
    QCOMPARE(doc->photoView->photo(), original);

    // A press on the photo saves it before anything else happens.
    trigger("Equalizar1");
    trigger("BT_SQUARE");
    // The press saves the equalized photo before the green fill, so Desfazer1 brings back the
    // equalized photo and not the one saved first.
    QTest::mouseClick(doc->photoView, Qt::LeftButton, {}, QPoint(5, 5));
    doc->photoView->photoForEditing().fill(Qt::green);
    trigger("Desfazer1");
    QCOMPARE(doc->photoView->photo(), equalized);
}

void Editing::undoHairstyleOrPhoto() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("Inserir1");
    const QImage snapshot = doc->ImageAux2.copy();
    // With the hairstyle shown, Desfazer1 acts only on the hairstyle: its picture goes back to the
    // ImageAux2 snapshot, while its moved geometry and the yellow photo stay.
    doc->hairstyleOverlay->pictureForEditing().fill(Qt::blue);
    doc->hairstyleOverlay->setGeometry(8, 8, 90, 60);
    doc->photoView->photoForEditing().fill(Qt::yellow);
    trigger("Desfazer1");
    QCOMPARE(doc->hairstyleOverlay->picture(), snapshot);             // the hairstyle returns to its snapshot
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(8, 8, 90, 60)); // in its place and size
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(Qt::yellow)); // the photo untouched
    // Once ApagarCabelo1 has saved the yellow photo, Desfazer1 restores the photo and leaves the
    // blue hairstyle as it is.
    trigger("ApagarCabelo1"); // the Colors tab takes the photo, saving it for Undo
    doc->hairstyleOverlay->pictureForEditing().fill(Qt::blue);
    doc->photoView->photoForEditing().fill(Qt::green);
    trigger("Desfazer1");
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(Qt::yellow)); // now the photo
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(0, 0), QColor(Qt::blue));
}

void Editing::undoWithHairstyleShownWalksWholeSteps() {
    // A hairstyle that a flip visibly turns: colour on its left part only.
    QImage lopsided(60, 40, QImage::Format_RGB32);
    lopsided.fill(Qt::white);
    for (int y = 5; y < 35; ++y)
        for (int x = 4; x < 24; ++x)
            lopsided.setPixelColor(x, y, QColor(200, 0, 0));
    // The test hairstyle file is overwritten before the photo is opened, so Inserir1 loads a
    // picture whose red block lies left of centre and changes when mirrored.
    QVERIFY(WriteGifFile(lopsided, ws->path(QStringLiteral("Styles4/Short and Light/1.GIF"))));
    Document* doc = openPhoto();
    QVERIFY(doc);
    chooseFromMenu("Editar1", "Inserir1");
    QVERIFY(doc->HairstyleShown());
    struct State {
        QImage photo, hairstyle;
    };
    const auto now = [doc] {
        // Both images are converted to RGB32 so that the comparisons depend on pixel values only,
        // not on the image format.
        return State{doc->photoView->photo().convertToFormat(QImage::Format_RGB32),
                     doc->hairstyleOverlay->picture().convertToFormat(QImage::Format_RGB32)};
    };
    const auto expect = [&now](const State& wanted, const char* what) {
        const State state = now();
        QVERIFY2(state.photo == wanted.photo, what);
        QVERIFY2(state.hairstyle == wanted.hairstyle, what);
    };
    const State opened = now();
    chooseFromMenu("Imagem1", "Flip1");
    const State firstFlip = now();
    QVERIFY(firstFlip.hairstyle != opened.hairstyle);
    chooseFromMenu("Imagem1", "Equalizar1");
    // The second Flip1 mirrors the hairstyle back to the picture it had when opened, while the
    // photo stays equalized. Only the photo tells the two states apart.
    chooseFromMenu("Imagem1", "Flip1");
    const State secondFlip = now();
    QVERIFY(secondFlip.photo != opened.photo);
    QCOMPARE(secondFlip.hairstyle, opened.hairstyle);

    // Each Undo goes one step of the history back, photo and hairstyle together.
    chooseFromMenu("Editar1", "Desfazer1");
    expect(firstFlip, "the first Undo: the state after the first Flip");
    doc->photoView->setFocus();
    QTest::keyClick(doc->photoView, Qt::Key_Z, Qt::ControlModifier);
    expect(opened, "the second Undo: the document as opened");
    QTest::keyClick(doc->photoView, Qt::Key_Z, Qt::ControlModifier);
    expect(opened, "the third Undo: nothing older");
    QTest::keyClick(doc->photoView, Qt::Key_Y, Qt::ControlModifier);
    expect(firstFlip, "the first Redo: the state after the first Flip");
    chooseFromMenu("Editar1", "Refazer1");
    expect(secondFlip, "the second Redo: the state after the second Flip");
}

void Editing::lassoModeTurnsAutoUndoOff() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("BT_LACO");
    QVERIFY(window->state().LassoMode);
    QVERIFY(!doc->photoView->autoUndo());
    // Lasso mode turns off autoUndo, deactivates RT1 and switches the side panel to the Colors
    // page.
    QVERIFY(!doc->RT1->isActive());
    QCOMPARE(window->SidePanel()->currentIndex(), int(SidePage::Colors));
    const QImage atOpen = doc->photoView->photo().copy();
    trigger("Equalizar1"); // automatic undo is off: nothing saved
    // Desfazer1 must land on the photo as it was opened.
    trigger("Desfazer1");
    QCOMPARE(doc->photoView->photo(), atOpen);
    // BT_SCROLL leaves lasso mode and turns autoUndo back on.
    trigger("BT_SCROLL");
    QVERIFY(doc->photoView->autoUndo());
    QVERIFY(!window->state().LassoMode);
}

void Editing::escapeInLassoWhitens() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("BT_LACO");
    doc->photoView->setFocus();
    QTest::keyClick(doc->photoView, Qt::Key_Escape);
    const QImage& photo = doc->photoView->photo();
    // Escape in lasso mode turns the whole photo white; the test checks the first corner and the
    // last.
    QCOMPARE(photo.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(photo.pixelColor(photo.width() - 1, photo.height() - 1), QColor(Qt::white));
}

void Editing::selectionChangeInLassoShowsColors() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("BT_LACO");
    // The Photos page is shown first, so a switch to Colors caused by the selection can be seen.
    window->showSidePage(SidePage::Photos, false);
    // Draw a lasso with the mouse.
    const QPoint a(20, 20), b(120, 30), c(60, 150);
    QTest::mousePress(doc->photoView, Qt::LeftButton, {}, a);
    // The moves carry the held left button, so the three points form one lasso drawn from the
    // press to the release.
    for (QPoint p : {b, c}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), doc->photoView->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(doc->photoView, &move);
    }
    QTest::mouseRelease(doc->photoView, Qt::LeftButton, {}, c);
    QCOMPARE(doc->photoView->selection().kind(), PhotoSelection::Kind::Lasso);
    QCOMPARE(window->SidePanel()->currentIndex(), int(SidePage::Colors));
    // Ctrl-press: the magic wand; right button: no selection.
    window->showSidePage(SidePage::Photos, false);
    QTest::mouseClick(doc->photoView, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    QCOMPARE(doc->photoView->selection().kind(), PhotoSelection::Kind::MagicWand);
    QCOMPARE(window->SidePanel()->currentIndex(), int(SidePage::Colors));
    // A right-button click clears any selection.
    QTest::mouseClick(doc->photoView, Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(!doc->photoView->hasSelection());
}

void Editing::rectangleSelectHidesHairstyle() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("Inserir1");
    QVERIFY(doc->HairstyleShown());
    trigger("BT_SQUARE");
    // Choosing BT_SQUARE hides a shown hairstyle, keeps autoUndo on and puts the view into the
    // RectangleSelect interaction.
    QVERIFY(!doc->HairstyleShown());
    QVERIFY(doc->photoView->autoUndo());
    QCOMPARE(doc->photoView->interaction(), PhotoView::Interaction::RectangleSelect);
}

void Editing::flip() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    // With no hairstyle shown, the overlay picture must still equal ImageAux2 after Flip1.
    trigger("Flip1"); // hidden: nothing
    QCOMPARE(doc->hairstyleOverlay->picture(), doc->ImageAux2);
    trigger("Inserir1");
    QImage asymmetric = doc->hairstyleOverlay->picture();
    // One marked corner pixel makes the picture asymmetric: after a mirror it must appear at x =
    // width - 1 on the same row.
    asymmetric.setPixelColor(0, 0, QColor(1, 2, 3));
    doc->hairstyleOverlay->setPicture(asymmetric);
    trigger("Flip1");
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(asymmetric.width() - 1, 0), QColor(1, 2, 3));
    // ImageAux2 is updated to the mirrored picture, so a later Undo keeps the flip.
    QCOMPARE(doc->ImageAux2, doc->hairstyleOverlay->picture()); // Undo keeps the mirror
    trigger("Flip1");
    QCOMPARE(doc->hairstyleOverlay->picture(), asymmetric);
}

void Editing::normalSizeReloadsHairstyle() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("Inserir1");
    doc->hairstyleOverlay->pictureForEditing().fill(Qt::blue); // recoloured
    doc->hairstyleOverlay->setGeometry(30, 30, 100, 90);
    // Before TamanhoNormal1 the hairstyle is recoloured, moved and resized, and the document is
    // resized.
    doc->SetClientSize(QSize(400, 300));
    trigger("TamanhoNormal1");
    // 243x315 is 2 pixels wider and taller than the 241x313 photo at 100 %.
    QCOMPARE(doc->size(), QSize(243, 315));
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(0, 0, 60, 40));
    // The hairstyle is read back from its file: position 0,0, the file's 60x40 size and its colour
    // 200,0,0.
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(30, 10), QColor(200, 0, 0)); // file colours
}

void Editing::normalSizeWhenPhotoDeleted() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    // Once the photo's file is deleted, both BT_DIMINUI and FotoOriginal1 report the same
    // information message. BT_DIMINUI still resizes the document to 243x315.
    QFile::remove(doc->model().photoFile());
    doc->SetClientSize(QSize(400, 300));
    trigger("BT_DIMINUI");
    QCOMPARE(dialogs->informations, QStringList{QStringLiteral("This photo is already deleted.")});
    QCOMPARE(doc->size(), QSize(243, 315));
    // The list is cleared so the second comparison sees only the message from FotoOriginal1.
    dialogs->informations.clear();
    trigger("FotoOriginal1");
    QCOMPARE(dialogs->informations, QStringList{QStringLiteral("This photo is already deleted.")});
}

void Editing::fitWindowToPhotoResamples() {
    Document* doc = openPhoto(QSize(482, 626)); // shown at 50 %
    QVERIFY(doc);
    QCOMPARE(doc->photoView->zoom(), 50.0);
    window->viewSizes()->FitWindowToPhoto();
    // The photo is resampled from 482x626 to half size, 241x313, and shown at 100 % instead of 50
    // %.
    QCOMPARE(doc->photoView->photo().size(), QSize(241, 313));
    QCOMPARE(doc->photoView->zoom(), 100.0);
    QCOMPARE(doc->size(), QSize(243, 315));
    trigger("Desfazer1"); // the resampling saved the photo first
    // Desfazer1 brings back the full-size photo.
    QCOMPARE(doc->photoView->photo().size(), QSize(482, 626));
}

void Editing::originalPhotoSize() {
    Document* doc = openPhoto(QSize(120, 90));
    QVERIFY(doc);
    doc->photoView->photoForEditing().fill(Qt::green);
    doc->hairstyleOverlay->move(50, 50);
    trigger("BT_ORIG");
    QCOMPARE(doc->photoView->photo().size(),
             QSize(117, 88)); // fitted inside the panel's border, then resampled
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(30, 60, 90)); // changes discarded
    // BT_ORIG also drops the green fill and returns the hairstyle from 50,50 to 0,0.
    QCOMPARE(doc->hairstyleOverlay->pos(), QPoint(0, 0));
}

void Editing::copyLassoIsBlackOutside() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("BT_LACO");
    // The triangle's right-angle corner is at 150,10, with legs of 50 pixels along x and y, all
    // inside the light half.
    doc->photoView->setSelection(PhotoSelection::Lasso(
        QPolygon({QPoint(150, 10), QPoint(200, 10), QPoint(150, 60)}), doc->photoView->photo().size()));
    trigger("Copiar1");
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), doc->photoView->selection().bounds().size());
    // Pixel 1,1 lies inside the triangle, near the right angle, so it shows the photo. The
    // bottom-right pixel of the bounding box lies beyond the hypotenuse, so it is black.
    QCOMPARE(copied.pixelColor(1, 1), QColor(220, 190, 160));
    QCOMPARE(copied.pixelColor(copied.width() - 1, copied.height() - 1), QColor(0, 0, 0));
}

void Editing::copyWithoutSelectionIsWindowWithHairstyle() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    trigger("Inserir1");
    doc->hairstyleOverlay->setGeometry(10, 10, 60, 40);
    trigger("Copiar1");
    const QImage copied = QGuiApplication::clipboard()->image();
    // With no selection the copy has the document's size, hairstyle included.
    QCOMPARE(copied.size(), doc->size());
    // The overlay covers 10 to 70 by 10 to 50. Offset 40,20 from the photo view's position falls
    // inside it, so that pixel shows the hairstyle colour.
    const QPoint inHair = doc->photoView->pos() + QPoint(40, 20);
    QCOMPARE(copied.pixelColor(inHair), QColor(200, 0, 0));
}

void Editing::pasteNumbersTempFiles() {
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    for (int n = 1; n <= 2; ++n) {
        // The clipboard is filled again before each paste, and each Colar1 opens a new document.
        QGuiApplication::clipboard()->setImage(picture);
        trigger("Colar1");
        Document* doc = window->activeDocument();
        QVERIFY(doc);
        // Pasted photos are stored as Temp/1.JPG, Temp/2.JPG, … and numbered by PastedPhotoCount.
        QCOMPARE(doc->model().photoFile(), ws->path(QStringLiteral("Temp/%1.JPG").arg(n)));
        QVERIFY(QFile::exists(doc->model().photoFile()));
    }
    QCOMPARE(window->state().PastedPhotoCount, 2);
}

void Editing::pasteWithoutPicture() {
    QGuiApplication::clipboard()->setText(QStringLiteral("text"));
    trigger("Colar1");
    // Text in the clipboard is not a picture: only an information message is shown, no document
    // opens and the count stays at 0.
    QCOMPARE(dialogs->informations, QStringList{QStringLiteral("There is no bitmap in the clipboard.")});
    QCOMPARE(window->state().PastedPhotoCount, 0);
    QVERIFY(window->documents().isEmpty());
    QGuiApplication::clipboard()->clear();
    trigger("Colar1");
    // An empty clipboard gives a second message.
    QCOMPARE(dialogs->informations.size(), 2);
}

void Editing::pasteWithMaximizedDocument() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    qobject_cast<QMdiSubWindow*>(doc->parentWidget())->showMaximized();
    // Pasting while a document is maximized restores that document to 243x315 and opens the pasted
    // one unmaximized.
    QVERIFY(doc->IsMaximized());
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    QGuiApplication::clipboard()->setImage(picture);
    trigger("Colar1");
    QVERIFY(!doc->IsMaximized());
    QCOMPARE(doc->size(), QSize(243, 315));
    Document* pasted = window->activeDocument();
    QVERIFY(pasted && pasted != doc);
    QVERIFY(!pasted->IsMaximized());
}

void Editing::pasteOfBytesThatAreNoPictureChangesNothing() {
    Document* doc = openPhoto();
    QVERIFY(doc);
    qobject_cast<QMdiSubWindow*>(doc->parentWidget())->showMaximized();
    // RT1 is switched off first: if it is still off after the paste, no mode reset ran.
    doc->RT1->setActive(false); // a mode reset would switch it on again
    // The clipboard takes ownership of the QMimeData, so the test does not delete it.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("application/x-qt-image"),
                  QByteArray("\x89PNG\r\n\x1a\n not a picture at all"));
    QGuiApplication::clipboard()->setMimeData(data);
    // The data is declared as an image, so hasImage() is true, yet the paste still reports no
    // bitmap and leaves the window, the maximized document and the count untouched.
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
    trigger("Colar1");
    QCOMPARE(dialogs->informations, QStringList{QStringLiteral("There is no bitmap in the clipboard.")});
    QCOMPARE(window->state().PastedPhotoCount, 0);
    QVERIFY(doc->IsMaximized());
    QVERIFY(!doc->RT1->isActive());
    QCOMPARE(window->documents().size(), 1);
}

void Editing::pasteWhenTempCannotBeWritten() {
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::cyan);
    QGuiApplication::clipboard()->setImage(picture);
    // Temp missing: created.
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).removeRecursively());
    trigger("Colar1");
    QVERIFY(window->activeDocument());
    QVERIFY(QFile::exists(ws->path(QStringLiteral("Temp/1.JPG"))));
    // Temp a regular file: the photo cannot be stored, and no document without its file.
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).removeRecursively());
    // A plain file named Temp now stands where the directory should be, so the next photo cannot
    // be stored.
    QFile blocker(ws->path(QStringLiteral("Temp")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    trigger("Colar1");
    // No second document opens, exactly one error is shown, and the error names 2.JPG, the number
    // that would have come next.
    QCOMPARE(window->documents().size(), 1);
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.at(0).contains(QStringLiteral("2.JPG")), qPrintable(dialogs->errors.at(0)));
}

// QTEST_MAIN supplies main() for the test. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(Editing)
#include "tst_editing.moc"
