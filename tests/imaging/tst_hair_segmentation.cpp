#include "imaging/HairSegmentation.h"
#include "imaging/ImageOps.h"
#include "imaging/PhotoEdits.h"
#include "imaging/PhotoSelection.h"
#include "imaging/SelectionRegion.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace HairSegmentation;

namespace {

// The sample portrait's hair, outlined by hand on the 512 x 512 picture.
const QPolygon kHandHair({{240, 16},  {215, 19}, {197, 25},  {190, 35},  {177, 42},  {165, 50},  {156, 60},
                          {154, 75},  {155, 90}, {160, 105}, {167, 117}, {177, 127}, {184, 130}, {187, 120},
                          {186, 105}, {185, 90}, {187, 82},  {197, 75},  {215, 72},  {235, 75},  {252, 80},
                          {262, 82},  {265, 95}, {266, 112}, {267, 130}, {270, 136}, {280, 130}, {290, 117},
                          {297, 100}, {300, 82}, {296, 60},  {287, 42},  {272, 27},  {257, 19}});
// Eyes, nose and mouth: never hair.
const QRect kFaceMiddle(195, 100, 60, 55);

QImage Portrait() {
    return QImage(QStringLiteral(VELMORA_SAMPLE_PORTRAIT)).convertToFormat(QImage::Format_BGR888);
}

double SelectedShare(const QImage& mask) {
    qint64 n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            n += mask.constScanLine(y)[x] >= 128;
    return double(n) / (double(mask.width()) * mask.height());
}

double Iou(const QImage& mask, const QImage& hand) {
    qint64 both = 0, either = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const bool a = mask.constScanLine(y)[x] >= 128, b = hand.constScanLine(y)[x] != 0;
            both += a && b;
            either += a || b;
        }
    return either ? double(both) / double(either) : 0.0;
}

int MaxIn(const QImage& mask, const QRect& rect) {
    int most = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            most = std::max(most, int(mask.constScanLine(y)[x]));
    return most;
}

// A textured picture like a plain studio wall: a gradient with grain.
QImage Wall(QSize size, int grain) {
    QImage wall(size, QImage::Format_BGR888);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        uchar* row = wall.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const int base = 150 + 40 * x / size.width();
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] =
                    uchar(std::clamp(base + k * 10 + int(random.bounded(2 * grain + 1)) - grain, 0, 255));
        }
    }
    return wall;
}

// Mean and spread of the grey of the pixels of picture where mask is (or is not) set.
std::pair<double, double> Spread(const QImage& picture, const QImage& mask, bool inside,
                                 const QRect& within) {
    double sum = 0, sumSq = 0;
    qint64 n = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            if ((mask.constScanLine(y)[x] != 0) != inside)
                continue;
            const uchar* p = picture.constScanLine(y) + 3 * x;
            const double g = (p[0] + p[1] + p[2]) / 3.0;
            sum += g;
            sumSq += g * g;
            ++n;
        }
    const double mean = sum / std::max<qint64>(1, n);
    return {mean, std::sqrt(std::max(0.0, sumSq / std::max<qint64>(1, n) - mean * mean))};
}

} // namespace

class HairSegmentationTest : public QObject {
    Q_OBJECT
private slots:
    // The client's hair is found from the face alone, at any size and pixel
    // layout, with a soft edge and never inside the face.
    void findsTheSamplePortraitsHair_data() {
        QTest::addColumn<int>("enlargement");
        QTest::addColumn<int>("format");
        QTest::newRow("as documents hold it") << 1 << int(QImage::Format_BGR888);
        QTest::newRow("32-bit") << 1 << int(QImage::Format_RGB32);
        QTest::newRow("24-bit RGB, 3 times larger") << 3 << int(QImage::Format_RGB888);
    }
    void findsTheSamplePortraitsHair() {
        QFETCH(int, enlargement);
        QFETCH(int, format);
        QImage photo = Portrait().convertToFormat(QImage::Format(format));
        if (enlargement != 1)
            photo = photo.scaled(photo.size() * enlargement, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const HeadResult head = MeasureHead(photo);
        QCOMPARE(head.outcome, Outcome::Found);
        const Result hair = FindOwnHair(photo, head.head);
        QCOMPARE(hair.outcome, Outcome::Found);
        QCOMPARE(hair.mask.size(), photo.size());
        QCOMPARE(hair.mask.format(), QImage::Format_Grayscale8);
        const QImage small = hair.mask.scaled(512, 512, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double iou = Iou(small, PhotoSelection::PolygonMask(kHandHair, QSize(512, 512)));
        QVERIFY2(iou >= 0.8, qPrintable(QString::number(iou)));
        QCOMPARE(MaxIn(small, kFaceMiddle), 0);
        // The edge is soft: some pixels are partly selected.
        qint64 partial = 0;
        for (int y = 0; y < hair.mask.height(); ++y)
            for (int x = 0; x < hair.mask.width(); ++x)
                partial += hair.mask.constScanLine(y)[x] > 0 && hair.mask.constScanLine(y)[x] < 255;
        QVERIFY(partial > 100 * enlargement);
    }

    // Short dark hair against a dark, busy background (foliage in shade, a
    // dim room): most of what surrounds the head is background, yet the hair
    // just above the forehead anchors the search, so the hair is not lost.
    void shortDarkHairOnADarkBusyBackground_data() {
        QTest::addColumn<int>("darkness"); // percent of the hair's own brightness
        QTest::newRow("as dark as the hair") << 100;
        QTest::newRow("darker than the hair") << 70;
    }
    void shortDarkHairOnADarkBusyBackground() {
        QFETCH(int, darkness);
        const QImage portrait = Portrait();
        // A short cut: the sample's hair on the crown only.
        QImage shortHair(portrait.size(), QImage::Format_Grayscale8);
        shortHair.fill(0);
        {
            QPainter p(&shortHair);
            p.setClipRect(QRect(178, 0, 100, 84));
            p.drawImage(0, 0, PhotoSelection::PolygonMask(kHandHair, portrait.size()));
        }
        QImage keep = shortHair;
        {
            QPainter p(&keep);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRect(178, 70, 96, 130)); // the face
            p.drawRect(QRect(0, 190, 512, 322));    // neck and suit
        }
        // Leaves: green around the head, in shade as dark as the hair towards
        // the photo's edges, under fine grain.
        QImage photo = portrait;
        QRandomGenerator random(11);
        const QColor hair = portrait.pixelColor(230, 40);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                if (keep.constScanLine(y)[x])
                    continue;
                const bool dark = std::hypot(x - 226, y - 100) > 150 && ((x / 24) + (y / 18)) % 2 == 0;
                const int grain = int(random.bounded(21)) - 10;
                const auto level = [&](int c) {
                    return std::clamp(c * darkness / 100 + grain, 0, 255);
                };
                photo.setPixel(x, y,
                               dark ? qRgb(level(hair.red()), level(hair.green()), level(hair.blue()))
                                    : qRgb(level(50), level(120), level(45)));
            }
        const HeadResult head = MeasureHead(photo);
        QCOMPARE(head.outcome, Outcome::Found);
        const Result found = FindOwnHair(photo, head.head);
        QCOMPARE(found.outcome, Outcome::Found);
        QCOMPARE(MaxIn(found.mask, kFaceMiddle), 0);
        const double iou = Iou(found.mask, shortHair);
        QVERIFY2(iou >= 0.6, qPrintable(QString::number(iou)));
    }

    // A lock of the background's own colour (a grey streak against a grey
    // wall, light hair lit against a light window) running from the top of
    // the head out to the wall: the colour models give it to the background,
    // and it is no hole in the hair, but on the skull above the forehead what
    // is no skin is hair.
    void aLockOfTheBackgroundsColourOnTheSkullIsHair_data() {
        QTest::addColumn<QRect>("lock");    // painted, out to the wall
        QTest::addColumn<QRect>("onSkull"); // the part of it that must be found
        QTest::newRow("over the crown") << QRect(215, 0, 24, 52) << QRect(215, 42, 24, 10);
        QTest::newRow("to one side") << QRect(240, 0, 20, 58) << QRect(240, 46, 20, 12);
    }
    void aLockOfTheBackgroundsColourOnTheSkullIsHair() {
        QFETCH(QRect, lock);
        QFETCH(QRect, onSkull);
        QImage photo = Portrait();
        const QColor wall = photo.pixelColor(100, 30);
        QRandomGenerator random(5);
        for (int y = lock.top(); y <= lock.bottom(); ++y)
            for (int x = lock.left(); x <= lock.right(); ++x) {
                const int d = int(random.bounded(9)) - 4;
                photo.setPixelColor(x, y,
                                    QColor(std::clamp(wall.red() + d, 0, 255),
                                           std::clamp(wall.green() + d, 0, 255),
                                           std::clamp(wall.blue() + d, 0, 255)));
            }
        const HeadResult head = MeasureHead(photo);
        QCOMPARE(head.outcome, Outcome::Found);
        const Result hair = FindOwnHair(photo, head.head);
        QCOMPARE(hair.outcome, Outcome::Found);
        qint64 selected = 0;
        for (int y = onSkull.top(); y <= onSkull.bottom(); ++y)
            for (int x = onSkull.left(); x <= onSkull.right(); ++x)
                selected += hair.mask.constScanLine(y)[x] >= 128;
        QVERIFY2(
            selected * 10 >= qint64(onSkull.width()) * onSkull.height() * 9,
            qPrintable(QStringLiteral("%1 of %2").arg(selected).arg(onSkull.width() * onSkull.height())));
        // The wall itself stays out, the lock's end on it too.
        QCOMPARE(MaxIn(hair.mask, QRect(60, 20, 40, 40)), 0);
        QCOMPARE(MaxIn(hair.mask, QRect(lock.left() + 4, 0, lock.width() - 8, 4)), 0);
    }

    // Photos the search cannot read well give a clear outcome or a mask that
    // stays around one head: never a crash, never the whole photo.
    void badPhotosGiveAnAnswerOrASensibleMask_data() {
        QTest::addColumn<QImage>("photo");
        QTest::addColumn<bool>("mayFind");
        const QImage portrait = Portrait();
        QTest::newRow("no face") << Wall(QSize(400, 300), 6) << false;
        QTest::newRow("too small") << Wall(QSize(40, 40), 6) << false;
        QImage cut = portrait.copy(QRect(0, 0, 250, 512)); // the face's right half is off the edge
        QTest::newRow("face cut by the edge") << cut << true;
        QImage two(1024, 512, QImage::Format_BGR888);
        {
            QPainter p(&two);
            p.drawImage(0, 0, portrait);
            p.drawImage(512, 0, portrait.scaled(400, 400).copy(-56, -112, 512, 512));
        }
        QTest::newRow("several faces") << two << true;
        QImage bald = portrait;
        {
            QPainter p(&bald);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(portrait.pixel(100, 30)));
            p.drawPolygon(kHandHair);
        }
        QTest::newRow("bald") << bald << true;
        QImage likeBackground = portrait;
        {
            // Everything but the face and the hair takes the hair's colour.
            QImage keep = PhotoSelection::PolygonMask(kHandHair, portrait.size());
            QPainter p(&keep);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRect(180, 70, 90, 120));
            p.end();
            const QRgb hairColour = portrait.pixel(230, 40);
            for (int y = 0; y < portrait.height(); ++y)
                for (int x = 0; x < portrait.width(); ++x)
                    if (!keep.constScanLine(y)[x])
                        likeBackground.setPixel(x, y, hairColour);
        }
        QTest::newRow("hair the colour of the background") << likeBackground << true;
    }
    void badPhotosGiveAnAnswerOrASensibleMask() {
        QFETCH(QImage, photo);
        QFETCH(bool, mayFind);
        const HeadResult head = MeasureHead(photo);
        if (head.outcome != Outcome::Found) {
            QVERIFY(head.outcome == Outcome::NoFace || head.outcome == Outcome::PictureTooSmall);
            return;
        }
        QVERIFY(mayFind);
        const Result hair = FindOwnHair(photo, head.head);
        QVERIFY(hair.outcome == Outcome::Found || hair.outcome == Outcome::NoHair);
        if (hair.outcome == Outcome::NoHair) {
            QVERIFY(hair.mask.isNull());
            return;
        }
        QVERIFY2(SelectedShare(hair.mask) < 0.3, qPrintable(QString::number(SelectedShare(hair.mask))));
        const QRectF face = head.head.face;
        QCOMPARE(MaxIn(hair.mask, QRectF(face.x() + face.width() * 0.3, face.y() + face.height() * 0.45,
                                         face.width() * 0.4, face.height() * 0.4)
                                      .toRect()
                                      .intersected(photo.rect())),
                 0);
    }

    // The styles creator's search: one sparse stroke on the hair, none
    // elsewhere; the face keeps the face, the neck and the clothes out.
    void oneStrokeAndTheFaceFindTheHair() {
        const QImage photo = Portrait();
        QImage marks(photo.size(), QImage::Format_Grayscale8);
        marks.fill(Unmarked);
        {
            QPainter p(&marks);
            p.setPen(QPen(QColor(HairMark, HairMark, HairMark), 6));
            p.drawLine(210, 40, 260, 45);
        }
        const HeadResult head = MeasureHead(photo);
        QCOMPARE(head.outcome, Outcome::Found);
        const QImage mask = FindHairWithMarks(photo, head.head, marks);
        QVERIFY(!mask.isNull());
        const double iou = Iou(mask, PhotoSelection::PolygonMask(kHandHair, photo.size()));
        QVERIFY2(iou >= 0.75, qPrintable(QString::number(iou)));
        QCOMPARE(MaxIn(mask, kFaceMiddle), 0);
        QCOMPARE(MaxIn(mask, QRect(60, 300, 280, 200)), 0); // the suit
        // Without a hair mark there is nothing to start from.
        QImage none(photo.size(), QImage::Format_Grayscale8);
        none.fill(Unmarked);
        QVERIFY(FindHairWithMarks(photo, std::nullopt, none).isNull());
    }

    void aHeadOffThePhotoFindsNothing() {
        const QImage photo = Wall(QSize(300, 300), 6);
        Head head;
        head.face = QRectF(-500, -500, 100, 100);
        QCOMPARE(FindOwnHair(photo, head).outcome, Outcome::NoFace);
        QCOMPARE(FindOwnHair(QImage(), head).outcome, Outcome::NoFace);
    }

    void stoppingGivesNoMask() {
        const QImage photo = Portrait();
        const HeadResult head = MeasureHead(photo);
        QCOMPARE(head.outcome, Outcome::Found);
        int heard = 0;
        const Result hair = FindOwnHair(photo, head.head, [&](int, int) { return ++heard < 2; });
        QCOMPARE(hair.outcome, Outcome::Cancelled);
        QVERIFY(hair.mask.isNull());
        QCOMPARE(heard, 2);
    }

    // The fill keeps every pixel outside its mask, takes the dark patch away
    // and gives it the grain of the wall around it.
    void fillingTakesTheSurroundingsGrain_data() {
        QTest::addColumn<int>("grain");
        QTest::newRow("fine") << 4;
        QTest::newRow("coarse") << 16;
    }
    void fillingTakesTheSurroundingsGrain() {
        QFETCH(int, grain);
        const QImage wall = Wall(QSize(320, 240), grain);
        QImage photo = wall;
        QImage fill(photo.size(), QImage::Format_Grayscale8);
        fill.fill(0);
        {
            QPainter p(&photo);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 30, 20));
            p.drawEllipse(QRect(100, 60, 110, 90));
            QPainter m(&fill);
            m.setPen(Qt::NoPen);
            m.setBrush(Qt::white);
            m.drawEllipse(QRect(96, 56, 118, 98));
        }
        const QImage filled = FillFromSurroundings(photo, fill);
        QCOMPARE(filled.size(), photo.size());
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                if (!fill.constScanLine(y)[x])
                    QCOMPARE(filled.pixel(x, y), photo.pixel(x, y));
        const QRect around(60, 20, 200, 180);
        const auto [insideMean, insideSpread] = Spread(filled, fill, true, around);
        const auto [outsideMean, outsideSpread] = Spread(wall, fill, false, around);
        QVERIFY2(std::abs(insideMean - outsideMean) < 12, qPrintable(QString::number(insideMean)));
        QVERIFY2(insideSpread > 0.5 * outsideSpread && insideSpread < 1.6 * outsideSpread,
                 qPrintable(QStringLiteral("%1 against %2").arg(insideSpread).arg(outsideSpread)));
    }

    // Hair over the forehead, beside the cheeks and beside the head, hidden: in
    // the head the face's skin continues up to where the hair was (no band of
    // the wall's colour between forehead and hairstyle), beside the cheeks and
    // the head the wall continues. Made again at twice the size as Export Full
    // Size makes it, the same holds.
    void theForeheadIsFilledWithSkinAndTheRestWithBackground_data() {
        QTest::addColumn<QColor>("wallColour");
        QTest::addColumn<int>("enlargement");
        QTest::newRow("grey wall") << QColor(110, 110, 120) << 1;
        QTest::newRow("dark blue wall") << QColor(30, 40, 90) << 1;
        QTest::newRow("light wall, at twice the size") << QColor(235, 235, 230) << 2;
    }
    void theForeheadIsFilledWithSkinAndTheRestWithBackground() {
        QFETCH(QColor, wallColour);
        QFETCH(int, enlargement);
        const QColor skinColour(205, 165, 140), hairColour(45, 30, 20);
        QImage photo(320, 320, QImage::Format_BGR888);
        QRandomGenerator random(11);
        // The face's box, brow to chin, as the face search gives it.
        const QRectF faceBox(110, 110, 100, 100);
        Head head;
        head.face = faceBox;
        QImage fill(photo.size(), QImage::Format_Grayscale8);
        fill.fill(0);
        {
            QPainter p(&photo);
            p.setPen(Qt::NoPen);
            p.fillRect(photo.rect(), wallColour);
            p.setBrush(skinColour);
            p.drawEllipse(QRectF(112, 60, 96, 150)); // forehead to chin
            p.setBrush(hairColour);
            p.drawEllipse(QRectF(90, 40, 140, 80)); // the hair over the forehead and around the crown
            p.drawRect(QRectF(96, 110, 18, 70));    // down beside the cheeks
            p.drawRect(QRectF(206, 110, 18, 70));
            QPainter m(&fill);
            m.setPen(Qt::NoPen);
            m.setBrush(Qt::white);
            m.drawEllipse(QRectF(86, 36, 148, 88));
            m.drawRect(QRectF(92, 106, 26, 78));
            m.drawRect(QRectF(202, 106, 26, 78));
        }
        // A little grain everywhere, as a photo has.
        for (int y = 0; y < photo.height(); ++y) {
            uchar* row = photo.scanLine(y);
            for (int x = 0; x < 3 * photo.width(); ++x)
                row[x] = uchar(std::clamp(int(row[x]) + int(random.bounded(7)) - 3, 0, 255));
        }
        const QImage skin = HeadSkin(head, photo.size());
        QImage filled;
        QSize size = photo.size();
        if (enlargement == 1) {
            filled = FillFromSurroundings(photo, fill, {}, skin);
        } else {
            size *= enlargement;
            const QImage file = photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const PhotoEditList edits{PhotoEdits::Load(photo.size()), PhotoEdits::Fill(fill, {}, skin)};
            filled = PhotoEdits::Replay(file, edits);
        }
        QCOMPARE(filled.size(), size);
        const auto near = [](const QImage& picture, QPointF at, const QColor& colour) {
            // The mean of a small patch, so the grain does not decide.
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QColor c = picture.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
                    r += c.red();
                    g += c.green();
                    b += c.blue();
                    ++n;
                }
            const int distance = std::abs(r / n - colour.red()) + std::abs(g / n - colour.green()) +
                                 std::abs(b / n - colour.blue());
            return std::pair(distance, QStringLiteral("(%1, %2) is %3 %4 %5")
                                           .arg(at.x())
                                           .arg(at.y())
                                           .arg(r / n)
                                           .arg(g / n)
                                           .arg(b / n));
        };
        const double k = enlargement;
        // The forehead, up to the hair's top: skin.
        for (const QPointF at : {QPointF(160, 100), QPointF(160, 80), QPointF(140, 90), QPointF(180, 90)}) {
            const auto [distance, said] = near(filled, at * k, skinColour);
            QVERIFY2(distance < 45, qPrintable(said));
        }
        // Beside the cheeks and beside the head: the wall.
        for (const QPointF at : {QPointF(100, 150), QPointF(218, 150), QPointF(95, 60), QPointF(225, 60)}) {
            const auto [distance, said] = near(filled, at * k, wallColour);
            QVERIFY2(distance < 45, qPrintable(said));
        }
    }

    // Hiding never reaches under the hairstyle nor into the face.
    void theHiddenAreaSparesTheHairstyleAndTheFace() {
        const QImage photo = Portrait();
        const HeadResult head = MeasureHead(photo);
        QCOMPARE(head.outcome, Outcome::Found);
        const Result hair = FindOwnHair(photo, head.head);
        QCOMPARE(hair.outcome, Outcome::Found);
        QImage covered(photo.size(), QImage::Format_Grayscale8);
        covered.fill(0);
        const QRect style(150, 0, 80, 80);
        const QRect halfOpaqueEdge(150, 80, 80, 4), faintEdge(230, 0, 6, 80);
        {
            QPainter p(&covered);
            p.fillRect(style, Qt::white);
            p.fillRect(halfOpaqueEdge, QColor(kCoveredFrom, kCoveredFrom, kCoveredFrom));
            p.fillRect(faintEdge, QColor(60, 60, 60));
        }
        const QImage area = HideArea(hair.mask, covered, head.head);
        QCOMPARE(MaxIn(area, style), 0);
        QCOMPARE(MaxIn(area, halfOpaqueEdge), 0);
        // The photo shows through the hairstyle's faint edge: the hair there goes.
        QCOMPARE(MaxIn(area, faintEdge), 255);
        QCOMPARE(MaxIn(area, kFaceMiddle), 0);
        QVERIFY(MaxIn(area, QRect(260, 20, 30, 40)) == 255); // the hair beside the hairstyle goes
        const QImage inside = FaceInside(head.head, photo.size());
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                if (inside.constScanLine(y)[x])
                    QCOMPARE(area.constScanLine(y)[x], uchar(0));
    }

    // Export Full Size fills the same place again at the file's resolution.
    void theFillIsMadeAgainAtTheFilesSize() {
        const QImage wall = Wall(QSize(400, 300), 8);
        QImage file = wall;
        QPainter(&file).fillRect(QRect(160, 100, 80, 60), QColor(30, 20, 10));
        const QImage shown = file.scaled(200, 150, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage mask(shown.size(), QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter(&mask).fillRect(QRect(76, 46, 48, 38), Qt::white);
        const PhotoEditList edits{PhotoEdits::Load(shown.size()), PhotoEdits::Fill(mask)};
        const QImage replayed = PhotoEdits::Replay(file, edits);
        QCOMPARE(replayed.size(), file.size());
        const QImage scaledMask = mask.scaled(file.size());
        const auto [mean, spread] = Spread(replayed, scaledMask, true, QRect(150, 90, 100, 80));
        QVERIFY2(mean > 120, qPrintable(QString::number(mean))); // the dark patch is gone
        QVERIFY(spread > 1.0);                                   // and has grain
        QCOMPARE(replayed.pixel(10, 10), file.convertToFormat(QImage::Format_BGR888).pixel(10, 10));
    }

    // A soft selection mixes a change into the photo by its weight.
    void aSoftSelectionMixesByItsWeight() {
        QImage photo(4, 1, QImage::Format_BGR888);
        photo.fill(QColor(0, 0, 0));
        QImage mask(4, 1, QImage::Format_Grayscale8);
        const uchar weights[4] = {0, 64, 128, 255};
        for (int x = 0; x < 4; ++x)
            mask.scanLine(0)[x] = weights[x];
        const PhotoSelection selection = PhotoSelection::FromMask(mask);
        QCOMPARE(selection.kind(), PhotoSelection::Kind::Mask);
        QCOMPARE(selection.bounds(), QRect(1, 0, 3, 1));
        QImage region = SelectionRegion::TakeOut(photo, selection);
        region.fill(QColor(200, 200, 200));
        SelectionRegion::PutBack(photo, region, selection);
        QCOMPARE(qRed(photo.pixel(0, 0)), 0);
        QCOMPARE(qRed(photo.pixel(1, 0)), 50);
        QCOMPARE(qRed(photo.pixel(2, 0)), 100);
        QCOMPARE(qRed(photo.pixel(3, 0)), 200);
        // Worked again from the same start, the edge mixes from that start, not from the last result.
        QImage start(3, 1, QImage::Format_BGR888);
        start.fill(QColor(0, 0, 0));
        SelectionRegion::PutBack(photo, region, selection, start);
        QCOMPARE(qRed(photo.pixel(2, 0)), 100); // mixed from the photo, it would be 150

        QImage whitened(4, 1, QImage::Format_BGR888);
        whitened.fill(QColor(0, 0, 0));
        ImageOps::Whiten(whitened, mask);
        QCOMPARE(qRed(whitened.pixel(0, 0)), 0);
        QCOMPARE(qRed(whitened.pixel(2, 0)), 128);
        QCOMPARE(qRed(whitened.pixel(3, 0)), 255);

        QVERIFY(PhotoSelection::FromMask(QImage()).isEmpty());
        QImage empty(3, 3, QImage::Format_Grayscale8);
        empty.fill(0);
        QVERIFY(PhotoSelection::FromMask(empty).isEmpty());
    }
};

QTEST_GUILESS_MAIN(HairSegmentationTest)
#include "tst_hair_segmentation.moc"
