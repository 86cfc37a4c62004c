// The retouch tools on a document, driven with the mouse as a user drives them:
// tool choice, where each tool acts, the airbrush arithmetic, the hairstyle
// picture, undo, and the edges of the picture.
#include "app/MainWindow.h"
#include "colour/ColourPanel.h"
#include "colour/Palette.h"
#include "components/widgets/CursorTable.h"
#include "components/widgets/DesignerPanel.h"
#include "components/widgets/LineWidthComboBox.h"
#include "components/widgets/Tracker.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "imaging/AirBrush.h"
#include "imaging/PhotoSelection.h"
#include "imaging/RetouchPixels.h"
#include "support/ProgramFixture.h"
#include "tools/RetouchTools.h"

#include <QAction>
#include <QMdiArea>
#include <QPainter>
#include <QTest>
#include <QToolButton>

namespace {

// A photo in which every pixel has a colour of its own: red = x, green = y mod
// 256, blue = y div 256. A pick then tells exactly which pixel it read.
QImage Numbered(QSize size) {
    // BGR888 stores 3 bytes per pixel. A colour names one pixel only while the width is at most
    // 256; in the 482-wide photos, x and x + 256 share a red.
    QImage photo(size, QImage::Format_BGR888);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, y / 256));
    return photo;
}

QImage Uniform(QSize size, QColor colour) {
    QImage photo(size, QImage::Format_BGR888);
    photo.fill(colour);
    return photo;
}

// The same formula as the picture, so Numbered(QPoint(7, 217)) is (7, 217, 0), the colour a pick
// at that pixel must return.
QColor Numbered(QPoint p) {
    return QColor(p.x() % 256, p.y() % 256, p.y() / 256);
}

// The photo view is 241 x 313: a photo of that size is shown one to one.
const QSize kShown(241, 313);

} // namespace

// Each test function gets a fresh window and workspace from init. Commands are triggered by their
// names in the command table.
class Retouch : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void choosingATool_data();
    void choosingATool();
    void modeResetEndsTheTool();
    void noToolWithoutDocument();
    void picksReadBelowThePointer_data();
    void picksReadBelowThePointer();
    void picksOutsideThePictureChangeNothing();
    void secondPressOfADoubleClickIsAPress();
    void pencilDrawsFromTheTip_data();
    void pencilDrawsFromTheTip();
    void pencilRightPressPicksAndDrawsInThatColour();
    void duplicateOffsetRule_data();
    void duplicateOffsetRule();
    void noOpStrokes_data();
    void noOpStrokes();
    void makeUpDabBelowThePointer();
    void smudge();
    void smudgeCursorAfterChoosingAgain();
    void bucketFillsOnReleaseOnly();
    void undoRestoresBeforeTheLastPress();
    void tenStrokesBackAndForth();
    void hairstylePicture_data();
    void hairstylePicture();
    void zoomedPhotoAndStretchedHairstyle();
    void edgesStayInsideThePicture_data();
    void edgesStayInsideThePicture();
    void documentClosedMidStroke();
    void lineWidthAndIntensityReachTheAirbrush();
    void strokesKeepToAFoundSelection_data();
    void strokesKeepToAFoundSelection();

    // The pixel arithmetic alone.
    void dabArithmetic_data();
    void dabArithmetic();
    void dabIgnoresSizesAndIntensitiesOutOfRange();
    void floodFillIsFourConnected();
    void floodFillHugeArea();

private:
    Document* open(const QImage& photo);
    // The name must be one CommandByName knows, since its result is dereferenced without a check.
    void choose(const char* command) { window->command(*CommandByName(QLatin1String(command)))->trigger(); }
    void showHairstyle() { choose("Inserir1"); }
    // view() and photo() require an active document.
    PhotoView* view() const { return window->activeDocument()->photoView; }
    QImage photo() const { return window->activeDocument()->photoView->photo(); }
    // Goes through the toolbar's combo box, the same path a user's choice takes.
    void setWidth(int w) { window->retouchTools()->LineWidthComboBox1->setLineWidth(w); }
    // A stroke: press at `from`, moves through `path`, release at the last point.
    void stroke(QWidget* target, Qt::MouseButton button, QPoint from, const QList<QPoint>& path = {});
};

void Retouch::init() {
    setUp();
    // Registered before the window starts: the 60 x 40 hairstyle that showHairstyle later places
    // on the photo.
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(60, 40), QColor(200, 0, 0));
    QVERIFY(startWindow(QSize(1200, 900)));
}

void Retouch::cleanup() {
    tearDown();
}

Document* Retouch::open(const QImage& picture) {
    // Files are numbered by the count of open documents, so each open writes a new file.
    const QString path = ws->path(QStringLiteral("Photos/photo%1.png").arg(window->documents().size()));
    picture.save(path);
    dialogs->nextOpenFile = path;
    choose("AbrirFoto1");
    Document* doc = window->activeDocument();
    if (doc)
        doc->photoView->update(); // the size is settled
    return doc;
}

void Retouch::stroke(QWidget* target, Qt::MouseButton button, QPoint from, const QList<QPoint>& path) {
    // With an empty path the release comes at the press point, which gives a single click.
    QTest::mousePress(target, button, {}, from);
    QPoint last = from;
    for (const QPoint& p : path) {
        QTest::mouseMove(target, p);
        last = p;
    }
    QTest::mouseRelease(target, button, {}, last);
}

void Retouch::choosingATool_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("hairstyleShown");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("lock");
    QTest::addColumn<QString>("buttonDown");
    QTest::addColumn<bool>("snapshot");
    QTest::addColumn<bool>("hairstyleAfter");

    struct Row {
        const char* command;
        int cursor;
        bool lock;
        const char* button;
        bool snapshot;
    };
    const Row rows[] = {
        {"Lapis1", CursorTable::Pen, true, "BT_DRAW", true},
        {"BT_DRAW", CursorTable::Pen, true, "BT_DRAW", true},
        {"ContaGotas1", CursorTable::Drop, false, "BT_SCROLL", false},
        {"Balde1", CursorTable::Flood, true, "BT_SCROLL", true},
        {"Manchar1", CursorTable::Smooth, false, "BT_SCROLL", true},
        {"RetoqSmudge", CursorTable::North, false, "BT_SCROLL", true},
        {"RetoqClone", CursorTable::Clone, false, "BT_SCROLL", true},
        {"Maquiagem1", CursorTable::Spray, true, "BT_SPRAY", false},
        {"BT_SPRAY", CursorTable::Spray, true, "BT_SPRAY", false},
    };
    // Each tool gives two rows. With the hairstyle hidden, no snapshot is expected and the
    // hairstyle stays hidden. With it shown, the tool's own snapshot flag applies, and it stays
    // shown for every tool except Make-Up, whose button is BT_SPRAY.
    for (const Row& r : rows) {
        const bool makeUp = QByteArray(r.button) == "BT_SPRAY";
        QTest::addRow("%s, hairstyle shown", r.command)
            << r.command << true << r.cursor << r.lock << r.button << r.snapshot << !makeUp;
        QTest::addRow("%s, hairstyle hidden", r.command)
            << r.command << false << r.cursor << r.lock << r.button << false << false;
    }
}

void Retouch::choosingATool() {
    QFETCH(QString, command);
    QFETCH(bool, hairstyleShown);
    QFETCH(int, cursor);
    QFETCH(bool, lock);
    QFETCH(QString, buttonDown);
    QFETCH(bool, snapshot);
    QFETCH(bool, hairstyleAfter);

    // Twice the view's size, shown at 50 %: choosing a tool with the hairstyle
    // hidden (and Make-Up always) brings it to one pixel per screen pixel.
    Document* doc = open(Numbered(QSize(482, 626)));
    QVERIFY(doc);
    if (hairstyleShown)
        showHairstyle();
    // The hairstyle changed since its last snapshot: a snapshot shows in ImageAux2.
    doc->hairstyleOverlay->pictureForEditing().setPixel(1, 1, qRgb(1, 2, 3));
    const QImage before = doc->ImageAux2;
    const QImage hairstyle = doc->hairstyleOverlay->picture();
    window->command(*CommandByName(command))->trigger();

    const WorkingState& s = window->state();
    // The seven tool flags add up to exactly 1 when one tool, and only one, is active.
    const int flags = s.PencilTool() + s.EyedropperTool() + s.BucketTool() + s.BlurTool() + s.SmudgeTool() +
                      s.DuplicateTool() + s.MakeUpTool();
    QCOMPARE(flags, 1);
    QVERIFY(window->activeRetouchTool());
    QCOMPARE(s.ColorLock, lock);
    QCOMPARE(window->colours()->palette()->BT_LOCK->isChecked(), lock);
    QVERIFY(window->command(*CommandByName(buttonDown))->isChecked());
    QVERIFY(!doc->RT1->isActive());
    QCOMPARE(doc->photoView->interaction(), PhotoView::Interaction::None);
    QCOMPARE(doc->HairstyleShown(), hairstyleAfter);
    // A snapshot means ImageAux2 now equals the hairstyle as changed and no longer the image held
    // before.
    QCOMPARE(doc->ImageAux2 == hairstyle && doc->ImageAux2 != before, snapshot);

    const QImage expected = CursorTable::Cursor(cursor).pixmap().toImage();
    // The tool's cursor is set on the hairstyle overlay when it stays shown, otherwise on the
    // photo view.
    QWidget* withCursor = hairstyleAfter ? static_cast<QWidget*>(doc->hairstyleOverlay) : doc->photoView;
    QCOMPARE(withCursor->cursor().pixmap().toImage(), expected);
    const bool fitted = !hairstyleAfter || buttonDown == QLatin1String("BT_SPRAY");
    // Fitted: a 482 x 626 photo shown at 100 % makes the view's size equal the photo's.
    QCOMPARE(doc->photoView->photo().size() == doc->photoView->size(), fitted);
    if (fitted)
        QCOMPARE(doc->photoView->zoom(), 100.0);
}

void Retouch::modeResetEndsTheTool() {
    Document* doc = open(Uniform(kShown, QColor(40, 80, 120)));
    QVERIFY(doc);
    choose("Lapis1");
    window->setDrawingColour(Qt::red);
    choose("BT_SCROLL");
    // BT_SCROLL ends the tool and drops the colour lock, so the stroke after it paints nothing.
    QCOMPARE(window->activeRetouchTool(), nullptr);
    QVERIFY(!window->state().ColorLock);
    const QImage before = photo();
    stroke(doc->photoView, Qt::LeftButton, QPoint(50, 50), {QPoint(80, 60)});
    QCOMPARE(photo(), before);
}

void Retouch::noToolWithoutDocument() {
    for (const char* name : {"Lapis1", "ContaGotas1", "Balde1", "Manchar1", "RetoqSmudge", "RetoqClone",
                             "Maquiagem1", "BT_DRAW", "BT_SPRAY"}) {
        QAction* action = window->command(*CommandByName(QLatin1String(name)));
        // With no document every tool command is disabled; triggering it anyway must still leave
        // no tool.
        QVERIFY2(!action->isEnabled(), name);
        action->trigger();
    }
    QCOMPARE(window->activeRetouchTool(), nullptr);
}

void Retouch::picksReadBelowThePointer_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("picked");
    // The eyedropper reads 17 pixels below the pointer, e.g. (30, 40) to (30, 57). Pencil and
    // bucket right presses read 15 below.
    QTest::newRow("eyedropper, left")
        << "ContaGotas1" << int(Qt::LeftButton) << QPoint(30, 40) << QPoint(30, 57);
    QTest::newRow("eyedropper, right")
        << "ContaGotas1" << int(Qt::RightButton) << QPoint(7, 200) << QPoint(7, 217);
    QTest::newRow("pencil, right") << "Lapis1" << int(Qt::RightButton) << QPoint(100, 3) << QPoint(100, 18);
    QTest::newRow("bucket, right") << "Balde1" << int(Qt::RightButton) << QPoint(240, 280)
                                   << QPoint(240, 295);
}

void Retouch::picksReadBelowThePointer() {
    QFETCH(QString, command);
    QFETCH(int, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, picked);
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    choose(qPrintable(command));
    const QImage before = photo();
    stroke(doc->photoView, Qt::MouseButton(button), press);
    QCOMPARE(window->drawingColour(), Numbered(picked));
    QCOMPARE(photo(), before); // a pick paints nothing, and a right release fills nothing
}

void Retouch::picksOutsideThePictureChangeNothing() {
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    window->setDrawingColour(QColor(1, 2, 3));
    choose("ContaGotas1");
    // 17 pixels below the bottom row's pointer lies outside the photo.
    stroke(doc->photoView, Qt::LeftButton, QPoint(20, kShown.height() - 5));
    QCOMPARE(window->drawingColour(), QColor(1, 2, 3));
    choose("Balde1");
    const QImage before = photo();
    // The bucket's tip, at 310 + 15 = 325, is also outside, so nothing is filled.
    stroke(doc->photoView, Qt::LeftButton, QPoint(20, kShown.height() - 3));
    QCOMPARE(photo(), before);
}

void Retouch::secondPressOfADoubleClickIsAPress() {
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    choose("ContaGotas1");
    stroke(doc->photoView, Qt::LeftButton, QPoint(10, 10));
    // The second press arrives as a double-click event; it must still pick at (30, 57) and end
    // with no stroke in progress.
    QTest::mouseDClick(doc->photoView, Qt::LeftButton, {}, QPoint(30, 40));
    QTest::mouseRelease(doc->photoView, Qt::LeftButton, {}, QPoint(30, 40));
    QCOMPARE(window->drawingColour(), Numbered(QPoint(30, 57)));
    QVERIFY(!doc->Drawing);
}

void Retouch::pencilDrawsFromTheTip_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPoint>>("painted");
    QTest::addColumn<QList<QPoint>>("untouched");
    // A drag from (50, 50) to (60, 50): the line runs 15 pixels lower, at y = 65.
    QTest::newRow("width 1") << 1 << QList<QPoint>{{50, 65}, {55, 65}, {59, 65}}
                             << QList<QPoint>{{60, 65}, {55, 64}, {55, 66}, {55, 50}};
    QTest::newRow("width 3") << 3 << QList<QPoint>{{50, 64}, {55, 66}, {60, 65}, {61, 65}}
                             << QList<QPoint>{{55, 63}, {55, 67}, {62, 65}, {55, 50}};
    QTest::newRow("width 10") << 10 << QList<QPoint>{{55, 60}, {55, 69}, {63, 65}}
                              << QList<QPoint>{{55, 59}, {55, 70}, {66, 65}};
}

void Retouch::pencilDrawsFromTheTip() {
    QFETCH(int, width);
    QFETCH(QList<QPoint>, painted);
    QFETCH(QList<QPoint>, untouched);
    Document* doc = open(Uniform(kShown, Qt::white));
    QVERIFY(doc);
    choose("Lapis1");
    setWidth(width);
    window->setDrawingColour(QColor(10, 20, 30));
    stroke(doc->photoView, Qt::LeftButton, QPoint(50, 50), {QPoint(60, 50)});
    for (const QPoint& p : painted)
        QVERIFY2(photo().pixelColor(p) == QColor(10, 20, 30),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : untouched)
        QVERIFY2(photo().pixelColor(p) == QColor(Qt::white),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void Retouch::pencilRightPressPicksAndDrawsInThatColour() {
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    choose("Lapis1");
    setWidth(1);
    window->setDrawingColour(Qt::white);
    // The right press picks the colour at the tip (20, 115) and draws with it from there. At width
    // 1, (21, 120) beside the line keeps its own colour.
    stroke(doc->photoView, Qt::RightButton, QPoint(20, 100), {QPoint(20, 110)});
    const QColor picked = Numbered(QPoint(20, 115));
    QCOMPARE(window->drawingColour(), picked);
    QCOMPARE(photo().pixelColor(20, 120), picked);
    QCOMPARE(photo().pixelColor(20, 124), picked);
    QCOMPARE(photo().pixelColor(21, 120), Numbered(QPoint(21, 120)));
}

void Retouch::duplicateOffsetRule_data() {
    // The clone lays its square 10 pixels below the pointer. With no source yet, the source starts
    // at (0, 0) and moves with the pointer: a move of (12, 5) reads from (12, 5). A right press at
    // (30, 40) sets the source to (30, 50), and a move of (-9, 10) then reads (21, 60).
    QTest::addColumn<QPoint>("rightPress"); // (-1, -1): none
    QTest::addColumn<QPoint>("strokeStart");
    QTest::addColumn<QPoint>("moveTo");
    QTest::addColumn<QPoint>("expectedSource");
    // Before any right press the source starts at the picture's top-left corner.
    QTest::newRow("no source yet, first square")
        << QPoint(-1, -1) << QPoint(100, 100) << QPoint(100, 100) << QPoint(0, 0);
    QTest::newRow("no source yet, follows the pointer")
        << QPoint(-1, -1) << QPoint(100, 100) << QPoint(112, 105) << QPoint(12, 5);
    // A right press at (30, 40) sets the source 10 below it, at (30, 50).
    QTest::newRow("source set") << QPoint(30, 40) << QPoint(150, 120) << QPoint(150, 120) << QPoint(30, 50);
    QTest::newRow("source set, follows")
        << QPoint(30, 40) << QPoint(150, 120) << QPoint(141, 130) << QPoint(21, 60);
}

void Retouch::duplicateOffsetRule() {
    QFETCH(QPoint, rightPress);
    QFETCH(QPoint, strokeStart);
    QFETCH(QPoint, moveTo);
    QFETCH(QPoint, expectedSource);
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    choose("RetoqClone");
    const int w = 6;
    setWidth(w);
    if (rightPress != QPoint(-1, -1))
        stroke(doc->photoView, Qt::RightButton, rightPress);
    const QImage before = photo();
    stroke(doc->photoView, Qt::LeftButton, strokeStart, {moveTo});
    const QImage after = photo();
    const QPoint target = moveTo + QPoint(0, 10);
    // Only the square laid at the move is compared, so the rest must show the press laid nothing.
    QCOMPARE(after.copy(QRect(target, QSize(w, w))), before.copy(QRect(expectedSource, QSize(w, w))));
    // Nothing else changed.
    QImage rest = after;
    QImage restBefore = before;
    // Both images have the target square zeroed, so any change outside it makes them differ.
    for (QImage* image : {&rest, &restBefore})
        for (int y = target.y(); y < target.y() + w; ++y)
            for (int x = target.x(); x < target.x() + w; ++x)
                image->setPixel(x, y, 0);
    QCOMPARE(rest, restBefore);
}

void Retouch::noOpStrokes_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("button");
    QTest::addColumn<QColor>("drawingColour");
    QTest::addColumn<bool>("uniform");
    // Each row is a stroke expected to leave the photo byte for byte unchanged: right drags of
    // clone and smudge, a blur over one colour, the eyedropper, and make-up in pure white.
    QTest::newRow("make-up in pure white")
        << "Maquiagem1" << int(Qt::LeftButton) << QColor(Qt::white) << false;
    QTest::newRow("blur on one colour") << "Manchar1" << int(Qt::LeftButton) << QColor(Qt::red) << true;
    QTest::newRow("duplicate, right drag")
        << "RetoqClone" << int(Qt::RightButton) << QColor(Qt::red) << false;
    QTest::newRow("smudge, right drag") << "RetoqSmudge" << int(Qt::RightButton) << QColor(Qt::red) << false;
    QTest::newRow("eyedropper drag") << "ContaGotas1" << int(Qt::LeftButton) << QColor(Qt::red) << false;
}

void Retouch::noOpStrokes() {
    QFETCH(QString, command);
    QFETCH(int, button);
    QFETCH(QColor, drawingColour);
    QFETCH(bool, uniform);
    Document* doc = open(uniform ? Uniform(kShown, QColor(90, 140, 30)) : Numbered(kShown));
    QVERIFY(doc);
    choose(qPrintable(command));
    window->setDrawingColour(drawingColour);
    const QImage before = photo();
    stroke(doc->photoView, Qt::MouseButton(button), QPoint(60, 60),
           {QPoint(62, 61), QPoint(70, 75), QPoint(90, 90), QPoint(120, 100)});
    QCOMPARE(photo(), before);
}

void Retouch::makeUpDabBelowThePointer() {
    Document* doc = open(Uniform(kShown, QColor(100, 100, 100)));
    QVERIFY(doc);
    choose("Maquiagem1");
    setWidth(4);
    window->colours()->palette()->janTracker2->setValue(10); // k = 0.1
    window->setDrawingColour(QColor(255, 0, 0));
    // The press and a move to the same point lay one dab. The grey at (80, 80) under the pointer
    // shows the dab lands below it, and (81, 86) lies past the square.
    stroke(doc->photoView, Qt::LeftButton, QPoint(80, 80), {QPoint(80, 80)});
    // The dab square is 4 x 4 at (80 - 2, 84 - 2); its circle leaves the corners out.
    // Red: 100 x 0.9 + 255 x 0.1 = 115.5, to the even 116; the others 90.
    const QColor dabbed(116, 90, 90);
    for (const QPoint p : {QPoint(79, 82), QPoint(78, 83), QPoint(81, 84), QPoint(80, 84)})
        QCOMPARE(photo().pixelColor(p), dabbed);
    for (const QPoint p :
         {QPoint(78, 82), QPoint(81, 82), QPoint(78, 85), QPoint(81, 85 + 1), QPoint(80, 80)})
        QCOMPARE(photo().pixelColor(p), QColor(100, 100, 100));
}

void Retouch::smudge() {
    Document* doc = open(Uniform(kShown, QColor(200, 200, 200)));
    QVERIFY(doc);
    // A dark column at x = 100..104: the colour the smudge drags.
    QImage& pic = doc->photoView->photoForEditing();
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 100; x < 105; ++x)
            pic.setPixelColor(x, y, QColor(0, 0, 0));
    doc->photoView->photoChanged();
    choose("RetoqSmudge");
    setWidth(1);
    QCOMPARE(doc->SmudgeDirection, quint8(1));
    // A right press turns the direction a quarter clockwise and shows its arrow; it paints nothing.
    const QImage before = photo();
    const int expected[] = {CursorTable::East, CursorTable::South, CursorTable::West, CursorTable::North};
    for (int turn = 0; turn < 4; ++turn) {
        stroke(doc->photoView, Qt::RightButton, QPoint(50, 50), {QPoint(60, 60)});
        // Each right press gives the next value of 1 to 4 in turn: 1 to 2, 3, 4, then back to 1.
        // The arrows shown are East, South, West and North.
        QCOMPARE(doc->SmudgeDirection, quint8((turn + 1) % 4 + 1));
        QCOMPARE(doc->photoView->cursor().pixmap().toImage(),
                 CursorTable::Cursor(expected[turn]).pixmap().toImage());
    }
    QCOMPARE(photo(), before);
    // East: sampled at (X + 20, Y + 8), laid at (X + 25, Y + 8); one pixel, intensity 15 %.
    stroke(doc->photoView, Qt::RightButton, QPoint(50, 50)); // now east
    QCOMPARE(doc->SmudgeDirection, quint8(2));
    stroke(doc->photoView, Qt::LeftButton, QPoint(80, 30), {QPoint(81, 30)});
    // 200 x 0.85 = 170.
    QCOMPARE(photo().pixelColor(106, 38), QColor(170, 170, 170));
    QCOMPARE(photo().pixelColor(105, 38), QColor(200, 200, 200));
}

void Retouch::smudgeCursorAfterChoosingAgain() {
    Document* doc = open(Uniform(kShown, Qt::gray));
    QVERIFY(doc);
    choose("RetoqSmudge");
    stroke(doc->photoView, Qt::RightButton, QPoint(50, 50));
    stroke(doc->photoView, Qt::RightButton, QPoint(50, 50));
    // Two right presses from 1 give 3, and choosing the tool again keeps that value.
    QCOMPARE(doc->SmudgeDirection, quint8(3));
    choose("RetoqSmudge");
    QCOMPARE(doc->SmudgeDirection, quint8(3));
    QCOMPARE(doc->photoView->cursor().pixmap().toImage(),
             CursorTable::Cursor(CursorTable::North).pixmap().toImage());
}

void Retouch::bucketFillsOnReleaseOnly() {
    QImage picture = Uniform(kShown, Qt::white);
    // A black ring around (100, 100); the inside touches the outside only at a diagonal.
    for (int y = 80; y <= 120; ++y)
        for (int x = 80; x <= 120; ++x)
            if (x == 80 || x == 120 || y == 80 || y == 120)
                picture.setPixelColor(x, y, Qt::black);
    picture.setPixelColor(120, 120, Qt::white);
    Document* doc = open(picture);
    QVERIFY(doc);
    choose("Balde1");
    window->setDrawingColour(QColor(0, 128, 255));
    const QImage before = photo();
    QTest::mousePress(doc->photoView, Qt::LeftButton, {}, QPoint(100, 85));
    // The press alone changes nothing.
    QCOMPARE(photo(), before);
    QTest::mouseRelease(doc->photoView, Qt::LeftButton, {}, QPoint(100, 85)); // the tip at (100, 100)
    QCOMPARE(photo().pixelColor(100, 100), QColor(0, 128, 255));
    QCOMPARE(photo().pixelColor(119, 119), QColor(0, 128, 255));
    QCOMPARE(photo().pixelColor(121, 121), QColor(Qt::white)); // only diagonally connected
    QCOMPARE(photo().pixelColor(120, 120), QColor(Qt::white));
    QCOMPARE(photo().pixelColor(80, 80), QColor(Qt::black));
}

void Retouch::undoRestoresBeforeTheLastPress() {
    Document* doc = open(Uniform(kShown, QColor(100, 100, 100)));
    QVERIFY(doc);
    choose("Maquiagem1");
    window->setDrawingColour(QColor(255, 0, 0));
    const QImage beforeFirst = photo().copy();
    // Make-up at the default width and intensity, in red, which changes the grey.
    stroke(doc->photoView, Qt::LeftButton, QPoint(40, 40), {QPoint(45, 45), QPoint(50, 50)});
    const QImage afterFirst = photo().copy();
    QVERIFY(afterFirst != Uniform(kShown, QColor(100, 100, 100)));
    stroke(doc->photoView, Qt::LeftButton, QPoint(140, 140), {QPoint(145, 145), QPoint(150, 150)});
    QVERIFY(photo() != afterFirst);
    choose("Desfazer1");
    QCOMPARE(photo(), afterFirst);
    choose("Desfazer1"); // the picture already is that state: the stroke before it goes too
    QCOMPARE(photo(), beforeFirst);
    choose("Refazer1");
    QCOMPARE(photo(), afterFirst);
}

void Retouch::tenStrokesBackAndForth() {
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    QList<QImage> states{photo().copy()};
    for (int i = 0; i < 10; ++i) {
        // Pencil lines and make-up dabs in turn, each somewhere else.
        choose(i % 2 == 0 ? "Lapis1" : "Maquiagem1");
        setWidth(3 + i);
        window->setDrawingColour(QColor::fromHsv(i * 36, 200, 220));
        const QPoint from(20 + i * 19, 30 + i * 25);
        stroke(doc->photoView, Qt::LeftButton, from, {from + QPoint(15, 4), from + QPoint(30, 12)});
        QVERIFY(photo() != states.last());
        states.append(photo().copy());
    }
    for (int i = 9; i >= 0; --i) {
        choose("Desfazer1");
        QVERIFY2(photo() == states[i], qPrintable(QString::number(i)));
    }
    // With nothing older left, Undo leaves the oldest state in place.
    choose("Desfazer1"); // nothing older
    QCOMPARE(photo(), states[0]);
    for (int i = 1; i <= 10; ++i) {
        choose("Refazer1");
        QVERIFY2(photo() == states[i], qPrintable(QString::number(i)));
    }
    choose("Refazer1"); // nothing newer
    QCOMPARE(photo(), states[10]);
    // And back once more, the same bytes.
    for (int i = 9; i >= 0; --i) {
        choose("Desfazer1");
        QVERIFY2(photo() == states[i], qPrintable(QString::number(i)));
    }
}

void Retouch::hairstylePicture_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("path");
    // The hairstyle is a red ellipse on white, 60 x 40; each stroke crosses its edge.
    QTest::newRow("pencil") << "Lapis1" << QPoint(20, 5) << QList<QPoint>{{30, 5}, {35, 6}};
    QTest::newRow("duplicate") << "RetoqClone" << QPoint(20, 5) << QList<QPoint>{{30, 5}, {35, 6}};
    // North: red sampled at (45, 6), laid on the white at (45, 1).
    QTest::newRow("smudge") << "RetoqSmudge" << QPoint(37, 1) << QList<QPoint>{{37, 1}, {37, 2}};
}

void Retouch::hairstylePicture() {
    QFETCH(QString, command);
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, path);
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    showHairstyle();
    // The overlay shows the hairstyle at 60 x 40, so overlay and picture pixels map one to one.
    QCOMPARE(doc->hairstyleOverlay->size(), QSize(60, 40)); // natural size: one to one
    choose(qPrintable(command));
    setWidth(3);
    window->setDrawingColour(QColor(0, 255, 0));
    const QImage photoBefore = photo();
    // Change the hairstyle behind the snapshot's back: the press must snapshot it again.
    doc->hairstyleOverlay->pictureForEditing().setPixel(59, 0, qRgb(9, 9, 9));
    const QImage atPress = doc->hairstyleOverlay->picture();
    stroke(doc->hairstyleOverlay, Qt::LeftButton, press, path);
    QCOMPARE(doc->ImageAux2, atPress);
    // The stroke changes the hairstyle but not the photo beneath it.
    QVERIFY(doc->hairstyleOverlay->picture() != atPress);
    QCOMPARE(photo(), photoBefore);
    // Undo with the hairstyle shown takes it back to the snapshot of that press.
    choose("Desfazer1");
    QCOMPARE(doc->hairstyleOverlay->picture(), atPress);
    QCOMPARE(photo(), photoBefore);

    if (command == QLatin1String("RetoqSmudge")) {
        // On the overlay too, a right press turns the smudge from North to East.
        stroke(doc->hairstyleOverlay, Qt::RightButton, QPoint(10, 10));
        QCOMPARE(doc->hairstyleOverlay->cursor().pixmap().toImage(),
                 CursorTable::Cursor(CursorTable::East).pixmap().toImage());
    }
}

void Retouch::zoomedPhotoAndStretchedHairstyle() {
    // A photo twice the view's size, with the hairstyle shown: no fit, the view
    // shows it at 50 %, and the tools act at the photo pixel under the cursor's tip.
    Document* doc = open(Numbered(QSize(482, 626)));
    QVERIFY(doc);
    showHairstyle();
    doc->hairstyleOverlay->setGeometry(100, 100, 120, 80); // stretched to twice its natural size
    choose("ContaGotas1");
    QCOMPARE(doc->photoView->zoom(), 50.0);
    stroke(doc->photoView, Qt::LeftButton, QPoint(10, 20));
    // The pick reads 17 below the pointer, at (10, 37). Its pixel centre, scaled by 2 for the 50 %
    // view, gives photo pixel (21, 75).
    QCOMPARE(window->drawingColour(), Numbered(QPoint(21, 75))); // (10.5 x 2, 37.5 x 2)
    // The hairstyle pixel under the tip, through the stretch: (10.5 / 2, 20.5 / 2).
    stroke(doc->hairstyleOverlay, Qt::LeftButton, QPoint(10, 3));
    QCOMPARE(window->drawingColour().rgb(), doc->hairstyleOverlay->picture().pixel(5, 10));
}

void Retouch::edgesStayInsideThePicture_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("rightPress");
    QTest::addColumn<QList<QPoint>>("path");
    const QPoint none(-1, -1);
    // r = 240 and b = 312 are the last column and row. Every tool runs its stroke around these
    // corners at widths 20 and 1.
    const int r = kShown.width() - 1, b = kShown.height() - 1;
    const QList<QPoint> corners{{1, 1}, {r, 1}, {r, b}, {1, b}, {1, b - 10}, {r, b - 15}, {r, b - 17}};
    for (const char* command : {"Lapis1", "Maquiagem1", "RetoqSmudge", "Manchar1", "RetoqClone", "Balde1"}) {
        QTest::addRow("%s, width 20 at the corners", command) << command << 20 << none << corners;
        QTest::addRow("%s, width 1 at the corners", command) << command << 1 << none << corners;
    }
    // A clone source that runs off the picture on every side.
    QTest::newRow("clone source off the right")
        << "RetoqClone" << 20 << QPoint(r, 100) << QList<QPoint>{{5, 100}, {30, 120}};
    QTest::newRow("clone source off the bottom")
        << "RetoqClone" << 20 << QPoint(100, b) << QList<QPoint>{{100, 5}, {120, 40}};
    QTest::newRow("clone source off the top left")
        << "RetoqClone" << 20 << QPoint(1, 1) << QList<QPoint>{{200, 250}, {150, 200}};
}

void Retouch::edgesStayInsideThePicture() {
    QFETCH(QString, command);
    QFETCH(int, width);
    QFETCH(QPoint, rightPress);
    QFETCH(QList<QPoint>, path);
    Document* doc = open(Numbered(kShown));
    QVERIFY(doc);
    choose(qPrintable(command));
    setWidth(width);
    window->setDrawingColour(QColor(250, 10, 10));
    // Only the clone rows set a source; (-1, -1) means none.
    if (rightPress != QPoint(-1, -1))
        stroke(doc->photoView, Qt::RightButton, rightPress);
    stroke(doc->photoView, Qt::LeftButton, path.first(), path);
    QCOMPARE(photo().size(), kShown); // and, under the address checker, no write outside it
}

void Retouch::documentClosedMidStroke() {
    Document* first = open(Uniform(kShown, Qt::white));
    QVERIFY(first);
    choose("Lapis1");
    window->setDrawingColour(Qt::black);
    // The stroke is left unfinished: a press and a move, with no release before the close.
    QTest::mousePress(first->photoView, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(first->photoView, QPoint(30, 30));
    choose("Fechar1");
    QTRY_VERIFY(window->documents().isEmpty());
    // The release comes after the document is gone, to the MDI area.
    QTest::mouseRelease(window->MdiArea(), Qt::LeftButton, {}, QPoint(30, 30));

    Document* second = open(Uniform(kShown, Qt::white));
    QVERIFY(second);
    // The second document must start without a stroke in progress, and its stroke must paint. At
    // width 1, the tip line runs from (100, 115) to (110, 115), which gives the black pixel at
    // (105, 115).
    QVERIFY(!second->Drawing);
    choose("Lapis1");
    setWidth(1);
    const QImage before = photo();
    stroke(second->photoView, Qt::LeftButton, QPoint(100, 100), {QPoint(110, 100)});
    QVERIFY(photo() != before);
    QCOMPARE(photo().pixelColor(105, 115), QColor(Qt::black));
}

void Retouch::lineWidthAndIntensityReachTheAirbrush() {
    Document* doc = open(Uniform(kShown, Qt::white));
    QVERIFY(doc);
    LineWidthComboBox* combo = window->retouchTools()->LineWidthComboBox1;
    // The combo box starts at 10 and has 20 entries; the Down key steps to 11, and the document's
    // airbrush follows.
    QCOMPARE(combo->lineWidth(), 10);
    QCOMPARE(combo->count(), 20);
    QVERIFY(!combo->accessibleName().isEmpty());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->lineWidth(), 11);
    QCOMPARE(doc->jvAirBrush1.size(), 11);
    window->colours()->palette()->janTracker2->setFocus();
    // Intensity and colour reach the airbrush through the palette tracker and setDrawingColour,
    // just as the width reaches it through the combo box.
    window->colours()->palette()->janTracker2->setValue(3);
    QCOMPARE(doc->jvAirBrush1.intensity(), 3);
    window->setDrawingColour(QColor(12, 34, 56));
    QCOMPARE(doc->jvAirBrush1.color(), qRgb(12, 34, 56));
}

void Retouch::dabArithmetic_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("intensity");
    QTest::addColumn<QColor>("old");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("result");
    // new = old x (1 - k) + colour x k, halves to even.
    QTest::newRow("k 0.5, 100.5 down to 100") << 1 << 50 << QColor(1, 200, 255) << QColor(200, 1, 0)
                                              << QColor(100, 100, 128); // 100.5, 100.5, 127.5
    // k = 0.15: 235 x 0.85 = 199.75, which rounds to 200, and 235 x 0.15 = 35.25, which rounds to
    // 35.
    QTest::newRow("k 0.15, 199.75 and 35.25")
        << 1 << 15 << QColor(235, 0, 0) << QColor(0, 235, 0) << QColor(200, 35, 0);
    // k = 0.3: red 5 x 0.7 = 3.5 rounds to the even 4. Green 5 x 0.3 = 1.5 rounds to 2. Blue 2 x
    // 0.7 = 1.4 rounds to 1.
    QTest::newRow("k 0.3, 3.5 to 4, 1.5 to 2")
        << 1 << 30 << QColor(5, 0, 2) << QColor(0, 5, 0) << QColor(4, 2, 1); // 3.5, 1.5, 1.4
    QTest::newRow("k 1") << 1 << 100 << QColor(9, 9, 9) << QColor(70, 80, 90) << QColor(70, 80, 90);
    // 255 x 0.5 + 254 x 0.5 = 254.5 rounds to the even 254.
    QTest::newRow("k 0.5, 254.5 down to 254")
        << 1 << 50 << QColor(255, 255, 255) << QColor(255, 255, 254) << QColor(255, 255, 254);
    // 255 x 0.99 + 254 x 0.01 = 254.99 rounds to 255.
    QTest::newRow("k 0.01, white stays white")
        << 1 << 1 << QColor(255, 255, 255) << QColor(255, 255, 254) << QColor(255, 255, 255);
}

void Retouch::dabArithmetic() {
    QFETCH(int, size);
    QFETCH(int, intensity);
    QFETCH(QColor, old);
    QFETCH(QColor, colour);
    QFETCH(QColor, result);
    QImage picture = Uniform(QSize(5, 5), old);
    AirBrush brush;
    brush.setSize(size);
    brush.setIntensity(intensity);
    brush.setColor(colour.rgb());
    // Dab returns the rectangle it wrote; at size 1 that is the single pixel, and its neighbour
    // keeps the old colour.
    QCOMPARE(brush.Dab(picture, QPoint(2, 2)), QRect(2, 2, 1, 1));
    QCOMPARE(picture.pixelColor(2, 2), result);
    QCOMPARE(picture.pixelColor(1, 2), old);
}

void Retouch::dabIgnoresSizesAndIntensitiesOutOfRange() {
    AirBrush brush;
    // The defaults are size 15 and intensity 30. Sizes outside 1 to 20 and intensities outside 1
    // to 100 are ignored, and the old value stays.
    QCOMPARE(brush.size(), 15);
    QCOMPARE(brush.intensity(), 30);
    for (int bad : {0, -1, 21, 1000})
        brush.setSize(bad);
    QCOMPARE(brush.size(), 15);
    for (int bad : {0, -5, 101})
        brush.setIntensity(bad);
    QCOMPARE(brush.intensity(), 30);
    brush.setSize(20);
    brush.setIntensity(100);
    brush.setColor(qRgb(0, 0, 0));
    // Size 20 at each corner: the square reaches 10 pixels past the picture.
    QImage picture = Uniform(QSize(8, 8), Qt::white);
    // The returned rectangle is clipped to the picture, and it is empty when the dab misses the
    // picture entirely, as at (40, 40).
    QCOMPARE(brush.Dab(picture, QPoint(0, 0)), QRect(0, 0, 8, 8));
    QCOMPARE(brush.Dab(picture, QPoint(7, 7)), QRect(0, 0, 8, 8));
    QCOMPARE(brush.Dab(picture, QPoint(40, 40)), QRect());
    // Size 4: the square's top-left is centre - 2, and the circle leaves out its corners.
    QImage small = Uniform(QSize(8, 8), Qt::white);
    brush.setSize(4);
    // The square runs from (2, 2) to (5, 5). Its corners (2, 2) and (5, 5) stay white, while (3,
    // 2) on the top edge is painted, and (6, 4) lies outside the square.
    QCOMPARE(brush.Dab(small, QPoint(4, 4)), QRect(2, 2, 4, 4));
    QCOMPARE(small.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(small.pixelColor(3, 2), QColor(Qt::black));
    QCOMPARE(small.pixelColor(5, 5), QColor(Qt::white));
    QCOMPARE(small.pixelColor(6, 4), QColor(Qt::white));
}

void Retouch::floodFillIsFourConnected() {
    QImage picture = Uniform(QSize(6, 4), Qt::white);
    // White cells 1: filled from (0, 0); the diagonal neighbour (3, 2) is not.
    //   . . # . . .
    //   . . # . . .
    //   # # . # . .
    //   . . # . . .
    for (const QPoint p :
         {QPoint(2, 0), QPoint(2, 1), QPoint(0, 2), QPoint(1, 2), QPoint(3, 2), QPoint(2, 3)})
        picture.setPixelColor(p, Qt::black);
    const QRect changed = RetouchPixels::FloodFill(picture, QPoint(0, 0), qRgb(255, 0, 0));
    // Returns the bounding rectangle of the changed pixels: the 2 x 2 pocket walled off at x = 2
    // and y = 2.
    QCOMPARE(changed, QRect(0, 0, 2, 2));
    QCOMPARE(picture.pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(5, 3), QColor(Qt::white));
    // Filling with the area's own colour changes nothing and ends.
    QCOMPARE(RetouchPixels::FloodFill(picture, QPoint(5, 3), qRgb(255, 255, 255)), QRect());
    // A seed outside the picture (x = 6 in a width of 6) changes nothing and returns an empty
    // rectangle.
    QCOMPARE(RetouchPixels::FloodFill(picture, QPoint(6, 0), qRgb(0, 0, 0)), QRect());
}

void Retouch::floodFillHugeArea() {
    // A 12-megapixel area of one colour with a comb of walls: deep in rows and
    // columns, which a recursive fill would not survive.
    QImage picture(QSize(4000, 3000), QImage::Format_BGR888);
    picture.fill(Qt::white);
    for (int x = 10; x < 4000; x += 20)
        for (int y = (x / 20) % 2 ? 0 : 1; y < 2999 + ((x / 20) % 2 ? 0 : 1); ++y)
            picture.setPixelColor(x, y, Qt::black);
    const QRect changed = RetouchPixels::FloodFill(picture, QPoint(0, 0), qRgb(0, 0, 255));
    // Every pixel is white or wall, and the fill reaches every corridor, so the changed rectangle
    // is the whole picture.
    QCOMPARE(changed, picture.rect());
    QCOMPARE(picture.pixelColor(3999, 2999), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(10, 5), QColor(Qt::black));
}

QTEST_MAIN(Retouch)
#include "tst_retouch.moc"

void Retouch::strokesKeepToAFoundSelection_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("pencil") << QStringLiteral("Lapis1");
    QTest::newRow("clone") << QStringLiteral("RetoqClone");
}

// A found selection (the client's own hair) keeps a stroke inside it: full
// strength inside, a part of it on the soft edge, nothing outside.
void Retouch::strokesKeepToAFoundSelection() {
    QFETCH(QString, command);
    QImage picture = Uniform(kShown, Qt::white);
    {
        QPainter p(&picture);
        p.fillRect(QRect(0, 0, 120, 40), QColor(10, 20, 30)); // what the clone copies
    }
    Document* doc = open(picture);
    QVERIFY(doc);
    QImage weights(kShown, QImage::Format_Grayscale8);
    // The weights are 255 for x < 60, 128 on the soft edge from x = 60 to 69, and 0 from x = 70
    // on.
    weights.fill(0);
    {
        QPainter p(&weights);
        p.fillRect(QRect(0, 0, 60, kShown.height()), QColor(255, 255, 255));
        p.fillRect(QRect(60, 0, 10, kShown.height()), QColor(128, 128, 128));
    }
    view()->setSelection(PhotoSelection::FromMask(weights));
    choose(command.toLatin1().constData());
    setWidth(7);
    window->setDrawingColour(QColor(10, 20, 30));
    // The clone's source: straight above, in the dark band.
    stroke(view(), Qt::RightButton, QPoint(30, 10), {});
    QList<QPoint> path;
    for (int x = 32; x <= 100; x += 2)
        path.append(QPoint(x, 60));
    stroke(view(), Qt::LeftButton, QPoint(30, 60), path);
    int row = -1;
    // The drawn row is found by scanning column 50, fully inside the selection, down from y = 40,
    // just below the dark band.
    for (int y = 40; y < kShown.height() && row < 0; ++y)
        if (photo().pixelColor(50, y) == QColor(10, 20, 30))
            row = y;
    QVERIFY(row >= 0); // inside: drawn in full
    const QColor edge = photo().pixelColor(65, row);
    // Weight 128 blends about half: roughly 255 x 0.5 + 10 x 0.5, near 132, well inside 100 to
    // 170.
    QVERIFY2(edge.red() > 100 && edge.red() < 170, qPrintable(edge.name())); // about half on the soft edge
    for (int x = 70; x < 110; ++x)
        QCOMPARE(photo().pixelColor(x, row), QColor(Qt::white)); // outside: untouched
}
