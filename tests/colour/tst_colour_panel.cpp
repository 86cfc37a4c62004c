// The Colors tab on documents: capture, sliders, rotation, Undo, virtual
// colours, palette, colour mix, tint and the lock.
#include "app/MainWindow.h"
#include "colour/ColourPanel.h"
#include "colour/Palette.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/ColorPickerButton.h"
#include "components/widgets/HsvBox.h"
#include "components/widgets/Tracker.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "imaging/ColourMixing.h"
#include "imaging/PhotoRotation.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A photo whose every pixel differs from its neighbours, so misplaced writes show.
QImage PatternPhoto(QSize size, int blue) {
    // Blue is the same everywhere and red and green vary with position, so tests can tell
    // documents apart by blue and find misplaced writes by position.
    QImage photo(size, QImage::Format_BGR888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            photo.setPixelColor(x, y, QColor((x * 7 + y) % 200, (y * 5 + x * 3) % 220, blue));
    return photo;
}

// A hairstyle: white, with a block of one colour in the middle.
QImage Hairstyle(QColor hair, QSize size = QSize(40, 30)) {
    // The block covers x 10–29 and y 8–21, so (20, 15) is hair and (1, 1) is white background.
    QImage picture(size, QImage::Format_BGR888);
    picture.fill(Qt::white);
    for (int y = 8; y < 22; ++y)
        for (int x = 10; x < 30; ++x)
            picture.setPixelColor(x, y, hair);
    return picture;
}

// Keeps an expected channel value inside 0–255, as slider changes saturate at the ends.
int Clamp(int v) {
    return std::clamp(v, 0, 255);
}

} // namespace

class ColourPanelTest : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void slidersColourThePhotoWhenNoHairstyleIsShown();
    void redThereAndBackReturnsTheCapture_data();
    void redThereAndBackReturnsTheCapture();
    void showHairstyleCapturesItAndResetsSliders();
    void lassoColouringChangesOnlyInsideThePolygon();
    void lassoOfFewerThanThreePointsChangesNothing();
    void rotationStartsAgainFromTheUnrotatedPhoto();
    void undoAfterLeavingTheRotationSlider_data();
    void undoAfterLeavingTheRotationSlider();
    void draggingTheRotationShowsAPreviewUntilReleased();
    void undoAfterRotatingAndColouring();
    void anotherDocumentActivatedIsCapturedAgain();
    void closingTheCapturedDocument();
    void withoutDocumentNothingChanges();
    void hideSelectionTogglesTheOutline();
    void virtualColours_data();
    void virtualColours();
    void virtualColoursReplaceEachOther();
    void paletteHasItsDesignedColours();
    void paletteAndTrackersRestoredFromSettings();
    void paletteMixStartsFromTheCapture_data();
    void paletteMixStartsFromTheCapture();
    void lock_data();
    void lock();
    void tintKeepsBrightness();

private:
    Document* openPhoto(const QImage& photo);
    Document* openPhotoWithHairstyle(const QImage& hair);
    void trigger(const char* command) { window->command(*CommandByName(QLatin1String(command)))->trigger(); }
    void showColors() { window->showSidePage(SidePage::Colors, true); }
    ColourPanel* panel() const { return window->findChild<ColourPanel*>(); }
    Palette* palette() const { return panel()->palette(); }
};

// The hairstyle must be added to the workspace before the window starts.
void ColourPanelTest::init() {
    setUp();
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(40, 30), QColor(200, 0, 0));
    QVERIFY(startWindow(QSize(1200, 900)));
}

void ColourPanelTest::cleanup() {
    tearDown();
}

Document* ColourPanelTest::openPhoto(const QImage& photo) {
    // Names each file by the number of documents already open, so a second photo does not
    // overwrite the first.
    const QString path = ws->path(QStringLiteral("Photos/photo%1.png").arg(window->documents().size()));
    photo.save(path);
    // The fixture answers the next open-file dialog with this path.
    dialogs->nextOpenFile = path;
    trigger("AbrirFoto1");
    return window->activeDocument();
}

Document* ColourPanelTest::openPhotoWithHairstyle(const QImage& hair) {
    Document* doc = openPhoto(PatternPhoto(QSize(120, 100), 40));
    if (!doc)
        return nullptr;
    // Sets both the snapshot and the overlay picture before the command shows the hairstyle.
    doc->ImageAux2 = hair;
    doc->hairstyleOverlay->setPicture(hair);
    trigger("Inserir1"); // shows it and captures it
    return doc;
}

void ColourPanelTest::slidersColourThePhotoWhenNoHairstyleIsShown() {
    const QImage original = PatternPhoto(QSize(120, 100), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    QVERIFY(!doc->HairstyleShown());
    // Kept to show that, with no hairstyle shown, the sliders never touch the overlay.
    const QImage hair = doc->hairstyleOverlay->picture();
    showColors();
    panel()->sGreen->setValue(60);
    const QImage& photo = doc->photoView->photo();
    for (QPoint p : {QPoint(0, 0), QPoint(57, 31), QPoint(119, 99)}) {
        const QColor before = original.pixelColor(p), after = photo.pixelColor(p);
        // The green slider adds its value to green only, clamped to 255.
        QCOMPARE(after, QColor(before.red(), Clamp(before.green() + 60), before.blue()));
    }
    QCOMPARE(doc->hairstyleOverlay->picture(), hair);
}

void ColourPanelTest::redThereAndBackReturnsTheCapture_data() {
    QTest::addColumn<bool>("hairstyle");
    QTest::newRow("photo") << false;
    QTest::newRow("hairstyle") << true;
}

// Each slider change renders from the capture taken when the tab was shown, so returning a slider
// to neutral gives back the capture exactly, not a change undone step by step.
void ColourPanelTest::redThereAndBackReturnsTheCapture() {
    QFETCH(bool, hairstyle);
    Document* doc = hairstyle ? openPhotoWithHairstyle(Hairstyle(QColor(90, 60, 30)))
                              : openPhoto(PatternPhoto(QSize(120, 100), 40));
    QVERIFY(doc);
    showColors();
    auto target = [&] {
        return hairstyle ? doc->hairstyleOverlay->picture() : doc->photoView->photo();
    };
    const QImage captured = target().copy();
    panel()->sSaturation->setValue(300);
    // Saturation's neutral position is 255, not 0.
    panel()->sSaturation->setValue(255); // neutral again: the capture unchanged
    QCOMPARE(target(), captured);
    panel()->sRed->setValue(100);
    QVERIFY(target() != captured);
    if (hairstyle) {
        // Red +100 on the hair (90, 60, 30) gives (190, 60, 30).
        QCOMPARE(target().pixelColor(20, 15), QColor(190, 60, 30));
        QCOMPARE(target().pixelColor(1, 1), QColor(Qt::white)); // the background made white again
    }
    panel()->sRed->setValue(0);
    QCOMPARE(target(), captured);
}

// Showing a hairstyle must reset the sliders and capture the hairstyle, leaving the colouring
// already done on the photo in place.
void ColourPanelTest::showHairstyleCapturesItAndResetsSliders() {
    Document* doc = openPhoto(PatternPhoto(QSize(120, 100), 40));
    QVERIFY(doc);
    showColors();
    panel()->sBlue->setValue(-30);
    const QImage colouredPhoto = doc->photoView->photo().copy();
    const QImage hair = Hairstyle(QColor(90, 60, 30));
    doc->ImageAux2 = hair;
    doc->hairstyleOverlay->setPicture(hair);
    trigger("Inserir1");
    QCOMPARE(panel()->sBlue->value(), 0);
    QCOMPARE(panel()->Settings(), TColourSettings{});
    panel()->sLightness->setValue(40);
    // After the recapture the sliders act on the hairstyle; the photo keeps the blue −30 it had
    // before.
    QVERIFY(doc->hairstyleOverlay->picture() != hair);
    QCOMPARE(doc->photoView->photo(), colouredPhoto);
}

void ColourPanelTest::lassoColouringChangesOnlyInsideThePolygon() {
    const QImage original = PatternPhoto(QSize(120, 100), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    // Sets the selection tool before the selection is made.
    trigger("BT_LACO");
    const QPolygon triangle({QPoint(20, 10), QPoint(100, 30), QPoint(40, 90)});
    doc->photoView->setSelection(PhotoSelection::Lasso(triangle, original.size())); // captures
    // Making a selection switches the side panel to the Colors page.
    QCOMPARE(window->SidePanel()->currentIndex(), int(SidePage::Colors));
    panel()->sRed->setValue(50);
    // Sharpening reads neighbouring pixels, so the expected result must see the same neighbours.
    panel()->sSharpen->setValue(2);

    // Inside: the bounding box rendered as a picture of its own, with the
    // photo's true neighbours; outside: untouched.
    const PhotoSelection& selection = doc->photoView->selection();
    TFastDIB work, base;
    // Renders the selection's bounding box cropped from the original, which gives the sharpen the
    // photo's real pixels at the box edges.
    CaptureColourBuffers(original.copy(selection.bounds()), work, base);
    QVERIFY(RenderColourAdjustments(base, work, panel()->Settings()));
    QImage expected(selection.bounds().size(), QImage::Format_BGR888);
    WriteDibTo(work, expected);
    const QImage mask = selection.fullMask(original.size());
    const QImage& photo = doc->photoView->photo();
    int inside = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x) {
            // A zero mask byte marks a pixel outside the polygon.
            if (mask.constScanLine(y)[x] == 0) {
                QCOMPARE(photo.pixelColor(x, y), original.pixelColor(x, y));
            } else {
                ++inside;
                QCOMPARE(photo.pixelColor(x, y),
                         expected.pixelColor(QPoint(x, y) - selection.bounds().topLeft()));
            }
        }
    // The triangle's area is (80·80 − 20·20)/2 = 3000 pixels, so well over 1000 inside pixels must
    // have been checked, which makes sure the inside branch ran.
    QVERIFY(inside > 1000);
}

void ColourPanelTest::lassoOfFewerThanThreePointsChangesNothing() {
    const QImage original = PatternPhoto(QSize(120, 100), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    trigger("BT_LACO");
    // Two points make no polygon; sliders, sharpening and a palette mix must all leave the photo
    // as it was.
    doc->photoView->setSelection(
        PhotoSelection::Lasso(QPolygon({QPoint(5, 5), QPoint(90, 80)}), original.size()));
    showColors();
    panel()->sRed->setValue(120);
    panel()->sSharpen->setValue(3);
    palette()->Button(3)->click();
    QCOMPARE(doc->photoView->photo(), original);
}

void ColourPanelTest::rotationStartsAgainFromTheUnrotatedPhoto() {
    const QImage original = PatternPhoto(QSize(90, 70), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    showColors();
    panel()->sRotate->setValue(5);
    // The rotation slider's tooltip shows its value in degrees.
    QCOMPARE(panel()->sRotate->toolTip(), QStringLiteral("5"));
    panel()->sRotate->setValue(3);
    // Turning from 5 back to 3 equals a single 3-degree turn of the original, not a further turn
    // of the 5-degree result.
    QCOMPARE(doc->photoView->photo(), RotateAntialiased(original, 3));
    // The corner outside the turned photo is filled white.
    QCOMPARE(doc->photoView->photo().pixelColor(0, 0), QColor(Qt::white));
    panel()->sRotate->setValue(0);
    // Zero degrees restores the original exactly.
    QCOMPARE(doc->photoView->photo(), original);
}

void ColourPanelTest::undoAfterLeavingTheRotationSlider_data() {
    QTest::addColumn<bool>("panelUndo");
    QTest::newRow("Edit > Undo") << false;
    QTest::newRow("the panel's Undo") << true;
}

void ColourPanelTest::undoAfterLeavingTheRotationSlider() {
    QFETCH(bool, panelUndo);
    const QImage original = PatternPhoto(QSize(90, 70), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    showColors();
    ColourPanel* p = panel();
    // As a user does: click the slider, turn it with the keys, then click elsewhere.
    QTest::mouseClick(p->sRotate, Qt::LeftButton, {}, p->sRotate->rect().center());
    QTRY_VERIFY(p->sRotate->hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(p->sRotate, Qt::Key_Right);
    QCOMPARE(p->sRotate->value(), 3);
    QCOMPARE(doc->photoView->photo(), RotateAntialiased(original, 3));
    // After focus leaves, the turned photo stays as it is, and undo then goes back to the unturned
    // photo.
    p->sRed->setFocus(Qt::TabFocusReason); // leaving the slider captures again
    QTRY_VERIFY(p->sRed->hasFocus());
    QCOMPARE(doc->photoView->photo(), RotateAntialiased(original, 3));

    if (panelUndo)
        QTest::mouseClick(p->BitBtn1, Qt::LeftButton);
    else
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    // Both ways of undoing must restore the photo and reset the slider and its tooltip.
    QCOMPARE(doc->photoView->photo(), original);
    QCOMPARE(p->sRotate->value(), 0);
    QCOMPARE(p->sRotate->toolTip(), QStringLiteral("0"));
}

void ColourPanelTest::draggingTheRotationShowsAPreviewUntilReleased() {
    // A large photo, for which dragging must show a preview instead of turning the photo on every
    // move.
    const QImage original = PatternPhoto(QSize(900, 700), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    showColors();
    QSlider* slider = panel()->sRotate;
    // Fills the style option as the slider would, so the handle rectangle matches what the slider
    // draws.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, handle.center());
    // The move carries the left button as held, so the slider treats it as a drag, a quarter of
    // its width to the right.
    QMouseEvent move(QEvent::MouseMove, QPointF(handle.center() + QPoint(slider->width() / 4, 0)),
                     slider->mapToGlobal(QPointF(handle.center() + QPoint(slider->width() / 4, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(slider, &move);
    const int degrees = slider->value();
    QVERIFY(degrees > 0);
    // While dragging: the photo is untouched and a preview stands in for it.
    QVERIFY(doc->photoView->previewShown());
    QCOMPARE(doc->photoView->photo(), original);
    // Released at the point of the last move, so the value does not change on release.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, handle.center() + QPoint(slider->width() / 4, 0));
    // Let go: the full turn from the same unturned photo, exactly as a key step gives it.
    QVERIFY(!doc->photoView->previewShown());
    QCOMPARE(slider->value(), degrees);
    // The final photo equals a direct turn of the original by the dragged number of degrees.
    QCOMPARE(doc->photoView->photo(), RotateAntialiased(original, degrees));
}

void ColourPanelTest::undoAfterRotatingAndColouring() {
    const QImage original = PatternPhoto(QSize(90, 70), 40);
    Document* doc = openPhoto(original);
    QVERIFY(doc);
    showColors();
    ColourPanel* p = panel();
    p->sRotate->setValue(4);
    p->sContrast->setValue(30);
    p->sSaturation->setValue(100);
    p->sSharpen->setValue(1);
    // The panel's Undo must undo the turn and all colouring together and put every slider back at
    // neutral.
    p->BitBtn1->click();
    QCOMPARE(doc->photoView->photo(), original);
    QCOMPARE(p->Settings(), TColourSettings{});
    QCOMPARE(p->sRotate->value(), 0);
    for (QSlider* s : {p->sRed, p->sGreen, p->sBlue, p->sContrast, p->sLightness, p->sSharpen, p->sRotate})
        QCOMPARE(s->toolTip(), QStringLiteral("0"));
    // Saturation's neutral value 255 shows in its tooltip.
    QCOMPARE(p->sSaturation->toolTip(), QStringLiteral("255"));
}

void ColourPanelTest::anotherDocumentActivatedIsCapturedAgain() {
    const QImage first = PatternPhoto(QSize(120, 100), 10);
    const QImage second = PatternPhoto(QSize(80, 60), 200);
    Document* a = openPhoto(first);
    showColors();
    // Opening a document while the tab is shown makes it the captured one.
    Document* b = openPhoto(second); // opened while the tab is shown
    QVERIFY(a && b && a != b);
    QCOMPARE(panel()->capturedDocument(), b);
    // Activating the first document's window captures it again.
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    QCOMPARE(window->activeDocument(), a);
    QCOMPARE(panel()->capturedDocument(), a);
    panel()->sBlue->setValue(40);
    // Blue 10 plus 40 gives 50, with red and green unchanged.
    QCOMPARE(a->photoView->photo().pixelColor(3, 3),
             QColor(first.pixelColor(3, 3).red(), first.pixelColor(3, 3).green(), 50));
    QCOMPARE(b->photoView->photo(), second);

    // With another tab shown, a change of document takes no capture, and a
    // slider event then leaves both documents alone.
    window->showSidePage(SidePage::Styles, true);
    window->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    const QImage aNow = a->photoView->photo().copy();
    // The panel still holds no capture of b, and a is not changed either.
    panel()->sBlue->setValue(-40);
    QCOMPARE(b->photoView->photo(), second);
    QCOMPARE(a->photoView->photo(), aNow);
}

void ColourPanelTest::closingTheCapturedDocument() {
    const QImage second = PatternPhoto(QSize(80, 60), 200);
    Document* b = openPhoto(second);
    // Opened last, so it is active and captured when the tab is shown.
    Document* a = openPhoto(PatternPhoto(QSize(150, 110), 10));
    QVERIFY(a && b);
    showColors();
    QCOMPARE(panel()->capturedDocument(), a);
    trigger("Fechar1");
    // Closing is checked with QTRY because the window may go away after the command returns.
    QTRY_COMPARE(window->documents().size(), 1);
    QCOMPARE(window->activeDocument(), b);
    QCOMPARE(panel()->capturedDocument(), b);
    panel()->sRed->setValue(30);
    QCOMPARE(b->photoView->photo().size(), second.size());
    // At (5, 5) red is 40, so +30 gives 70 without clamping; blue stays 200.
    QCOMPARE(b->photoView->photo().pixelColor(5, 5),
             QColor(second.pixelColor(5, 5).red() + 30, second.pixelColor(5, 5).green(), 200));

    trigger("Fechar1");
    QTRY_COMPARE(window->documents().size(), 0);
    // With no document left the capture is cleared.
    QVERIFY(!panel()->capturedDocument());
    // Slider changes, a turn and Undo with nothing captured must run without touching anything or
    // failing.
    panel()->sRed->setValue(-30);
    panel()->sRotate->setValue(2);
    panel()->BitBtn1->click();
}

void ColourPanelTest::withoutDocumentNothingChanges() {
    showColors();
    ColourPanel* p = panel();
    Palette* pal = palette();
    p->sRed->setValue(50);
    p->sRotate->setValue(3);
    // With no document the rotation is not applied, so its tooltip stays 0.
    QCOMPARE(p->sRotate->toolTip(), QStringLiteral("0"));
    p->BitBtn1->click();
    p->BitBtn2->click();
    pal->Button(5)->click();
    // A palette click with no document leaves the chosen colour at its default white.
    QCOMPARE(pal->ChosenColour(), QColor(Qt::white));
    pal->BT_TINT->click();
    pal->BT_LOCK->click();
    // The lock cannot be switched on without a document.
    QVERIFY(!window->state().ColorLock);
    QVERIFY(!pal->BT_LOCK->isChecked());
    trigger("Amarelo1");
    // A drop-down pick only changes the chosen colour; a click into the box only
    // the chosen colour and the track colours.
    pal->OvalButton1->setSelectionColor(QColor(10, 20, 30));
    pal->colourMixDropChanged();
    QCOMPARE(pal->HSVBox1->color(), QColor(Qt::white));
    pal->HSVBox1->setColor(QColor(200, 30, 30));
    pal->chooseHsvBoxColour();
    QCOMPARE(pal->ChosenColour(), QColor(200, 30, 30));
    QCOMPARE(pal->janTracker1->trackColor(), QColor(200, 30, 30));
    // None of these actions may raise an error dialog.
    QVERIFY(dialogs->errors.isEmpty());
}

void ColourPanelTest::hideSelectionTogglesTheOutline() {
    Document* doc = openPhoto(PatternPhoto(QSize(120, 100), 40));
    QVERIFY(doc);
    trigger("BT_LACO");
    doc->photoView->setSelection(
        PhotoSelection::Lasso(QPolygon({QPoint(5, 5), QPoint(60, 5), QPoint(5, 60)}), QSize(120, 100)));
    QVERIFY(doc->photoView->selectionOutlineShown());
    // This button only hides and shows the outline; the selection itself remains.
    panel()->BitBtn2->click();
    QVERIFY(!doc->photoView->selectionOutlineShown());
    QVERIFY(doc->photoView->hasSelection());
    panel()->BitBtn2->click();
    QVERIFY(doc->photoView->selectionOutlineShown());
}

void ColourPanelTest::virtualColours_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QColor>("pixel");
    QTest::addColumn<QColor>("expected");
    // The expected values per command are fixed tables; white and black inputs check the behaviour
    // at the channel ends.
    QTest::newRow("Yellow, grey") << "Amarelo1" << QColor(100, 100, 100) << QColor(130, 130, 100);
    QTest::newRow("Yellow, white") << "Amarelo1" << QColor(255, 255, 255) << QColor(255, 255, 255);
    QTest::newRow("Red, grey") << "Vermelho1" << QColor(100, 100, 100) << QColor(120, 90, 100);
    QTest::newRow("Brown, brown") << "Marrom1" << QColor(150, 100, 50) << QColor(85, 57, 28);
    QTest::newRow("Brown, white") << "Marrom1" << QColor(255, 255, 255) << QColor(191, 191, 191);
    QTest::newRow("Black, brown") << "Preto1" << QColor(150, 100, 50) << QColor(46, 31, 15);
    QTest::newRow("Black, dark brown") << "Preto1" << QColor(100, 60, 30) << QColor(0, 0, 0);
    QTest::newRow("Back to Normal, brown") << "Normal1" << QColor(150, 100, 50) << QColor(149, 100, 52);
    QTest::newRow("Back to Normal, grey") << "Normal1" << QColor(128, 128, 128) << QColor(129, 129, 129);
    QTest::newRow("Back to Normal, black") << "Normal1" << QColor(0, 0, 0) << QColor(0, 0, 0);
    QTest::newRow("Back to Normal, white") << "Normal1" << QColor(255, 255, 255) << QColor(255, 255, 255);
}

void ColourPanelTest::virtualColours() {
    QFETCH(QString, command);
    QFETCH(QColor, pixel);
    QFETCH(QColor, expected);
    Document* doc = openPhoto(PatternPhoto(QSize(60, 50), 40));
    QVERIFY(doc);
    QImage snapshot(3, 2, QImage::Format_BGR888);
    snapshot.fill(pixel);
    doc->ImageAux2 = snapshot;
    // Each colour command works from the snapshot in ImageAux2 and writes its result to the
    // overlay picture.
    window->command(*CommandByName(command))->trigger();
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(2, 1), expected);
    QCOMPARE(doc->ImageAux2, snapshot); // the snapshot itself stays
}

void ColourPanelTest::virtualColoursReplaceEachOther() {
    Document* doc = openPhoto(PatternPhoto(QSize(60, 50), 40));
    QVERIFY(doc);
    QImage snapshot(2, 2, QImage::Format_BGR888);
    snapshot.fill(QColor(100, 100, 100));
    doc->ImageAux2 = snapshot;
    trigger("Amarelo1");
    trigger("Vermelho1");
    // The second command starts from the snapshot again: the result equals the grey row of
    // virtualColours, not a red applied on top of the first command.
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(0, 0), QColor(120, 90, 100));
}

void ColourPanelTest::paletteHasItsDesignedColours() {
    Palette* pal = palette();
    const struct {
        int n;
        QColor rgb;
    } rows[] = {{1, QColor(191, 159, 96)}, {12, QColor(48, 7, 0)},  {24, QColor(128, 128, 128)},
                {25, QColor(231, 0, 0)},   {36, QColor(128, 0, 0)}, {42, QColor(166, 202, 240)}};
    for (const auto& row : rows) {
        QCOMPARE(ToQColor(pal->ButtonColour(row.n)), row.rgb);
        QCOMPARE(pal->Button(row.n)->toolTip(), QString::number(row.n));
        // Names are zero-padded to two digits, so button 1 is named LbSpeedButton01.
        QCOMPARE(pal->Button(row.n)->objectName(),
                 QStringLiteral("LbSpeedButton%1").arg(row.n, 2, 10, QLatin1Char('0')));
    }
    // The default tracker values: janTracker1 at 50 and janTracker2 at 6.
    QCOMPARE(pal->janTracker1->value(), 50);
    QCOMPARE(pal->janTracker2->value(), 6);
    QCOMPARE(pal->ChosenColour(), QColor(Qt::white));
}

void ColourPanelTest::paletteAndTrackersRestoredFromSettings() {
    // The values are written before a fresh MainWindow is built, so they are read as it starts.
    Registry::WriteValue(QStringLiteral("zColor7"), QStringLiteral("clMaroon"));
    Registry::WriteValue(QStringLiteral("zColor8"), QStringLiteral("$00609FBF"));
    Registry::WriteValue(QStringLiteral("zColor9"), QString());
    Registry::WriteValue(QStringLiteral("zColor10"), QStringLiteral("no colour"));
    Registry::WriteValue(QStringLiteral("PercColorMix"), QStringLiteral("30"));
    MainWindow started(ws->programDir());
    Palette* pal = started.findChild<ColourPanel*>()->palette();
    QCOMPARE(pal->ButtonColour(7), ColorValue(0x00000080));
    QCOMPARE(ToQColor(pal->ButtonColour(8)), QColor(0xBF, 0x9F, 0x60));
    // An empty value and an unreadable one both leave the button's design colour.
    QCOMPARE(pal->ButtonColour(9), Palette::DesignColour(9));
    QCOMPARE(pal->ButtonColour(10), Palette::DesignColour(10));
    QCOMPARE(pal->janTracker1->value(), 30);
    // Only PercColorMix is stored, so janTracker2 keeps its default of 6.
    QCOMPARE(pal->janTracker2->value(), 6);
}

void ColourPanelTest::paletteMixStartsFromTheCapture_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("upper block, mixed directly") << 1;
    QTest::newRow("lower block, through the mix button") << 30;
}

void ColourPanelTest::paletteMixStartsFromTheCapture() {
    QFETCH(int, button);
    const QColor hair(100, 50, 20);
    Document* doc = openPhotoWithHairstyle(Hairstyle(hair));
    QVERIFY(doc);
    Palette* pal = palette();
    // janTracker1 sets the blend percent, here 50.
    pal->janTracker1->setValue(50);
    panel()->sRed->setValue(80); // slider work the mix first undoes
    pal->Button(24)->click();    // an earlier mix, replaced by the next
    pal->Button(button)->click();
    const QColor colour = ToQColor(pal->ButtonColour(button));
    // Each channel equals a 50 % blend of the button colour with the original hair, so both the
    // slider work and the earlier mix were discarded before this one.
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(20, 15),
             QColor(BlendChannel(50, colour.red(), hair.red()),
                    BlendChannel(50, colour.green(), hair.green()),
                    BlendChannel(50, colour.blue(), hair.blue())));
    // The white background stays white after the mix.
    QCOMPARE(doc->hairstyleOverlay->picture().pixelColor(1, 1), QColor(Qt::white));
    QCOMPARE(panel()->sRed->value(), 0);
    QCOMPARE(pal->ChosenColour(), colour);
    QCOMPARE(pal->HSVBox1->color(), colour);
    QCOMPARE(pal->janTracker1->trackColor(), colour);
    QCOMPARE(pal->janTracker2->trackColor(), colour);
}

void ColourPanelTest::lock_data() {
    QTest::addColumn<bool>("pencil");
    QTest::newRow("no tool: undoes, mixes nothing") << false;
    QTest::newRow("pencil: only the chosen colour") << true;
}

void ColourPanelTest::lock() {
    QFETCH(bool, pencil);
    const QImage hair = Hairstyle(QColor(100, 50, 20));
    Document* doc = openPhotoWithHairstyle(hair);
    QVERIFY(doc);
    Palette* pal = palette();
    QColor airbrush;
    // Records the colour passed on by makeUpColourChosen, the signal that hands the chosen colour
    // to the retouch tools.
    connect(pal, &Palette::makeUpColourChosen, this, [&](const QColor& c) { airbrush = c; });
    pal->BT_LOCK->click();
    QVERIFY(window->state().ColorLock);
    QVERIFY(pal->BT_LOCK->isChecked());
    // The retouch tool decides what a palette click does while the lock is on.
    window->state().Tool = pencil ? RetouchToolChoice::Pencil : RetouchToolChoice::None;
    panel()->sGreen->setValue(90);
    const QImage coloured = doc->hairstyleOverlay->picture().copy();
    pal->Button(2)->click();
    const QColor colour = ToQColor(pal->ButtonColour(2));
    // With the lock on: with no tool, the slider work is undone and nothing is mixed; with the
    // pencil, the colouring stays.
    QCOMPARE(doc->hairstyleOverlay->picture(), pencil ? coloured : hair);
    QCOMPARE(panel()->sGreen->value(), pencil ? 90 : 0);
    QCOMPARE(pal->ChosenColour(), colour);
    QCOMPARE(pal->HSVBox1->color(), colour);
    QCOMPARE(pal->janTracker2->trackColor(), colour);
    // In both cases the clicked colour becomes the chosen colour and is sent out through the
    // signal.
    QCOMPARE(airbrush, colour);

    // The mode reset switches the lock off.
    window->state().Tool = RetouchToolChoice::None;
    // This command resets the mode, and with it the lock.
    trigger("BT_SCROLL");
    QVERIFY(!window->state().ColorLock);
    QVERIFY(!pal->BT_LOCK->isChecked());
}

void ColourPanelTest::tintKeepsBrightness() {
    QImage hair(3, 1, QImage::Format_BGR888);
    hair.setPixelColor(0, 0, QColor(128, 60, 0));
    hair.setPixelColor(1, 0, QColor(255, 255, 255));
    hair.setPixelColor(2, 0, QColor(0, 0, 0));
    Document* doc = openPhotoWithHairstyle(hair);
    QVERIFY(doc);
    // The command changes the overlay, but the tint reads the unchanged snapshot, so the results
    // below depend only on the original hair.
    trigger("Amarelo1"); // a tint starts from the snapshot, not from this
    palette()->HSVBox1->setColor(QColor(200, 100, 50));
    palette()->BT_TINT->click();
    const QImage& tinted = doc->hairstyleOverlay->picture();
    // The same numbers as tint_data: 128 as largest channel gives (100, 50, 25), 255 gives the
    // full tint colour and black stays black.
    QCOMPARE(tinted.pixelColor(0, 0), QColor(100, 50, 25));
    QCOMPARE(tinted.pixelColor(1, 0), QColor(200, 100, 50));
    QCOMPARE(tinted.pixelColor(2, 0), QColor(0, 0, 0));
    // The tint leaves the snapshot itself unchanged.
    QCOMPARE(doc->ImageAux2, hair);
}

QTEST_MAIN(ColourPanelTest)
#include "tst_colour_panel.moc"
