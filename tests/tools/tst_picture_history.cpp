/*
 * Exercises PictureHistory, an undo history of photo and hairstyle pairs whose memory is counted
 * against a PictureHistoryBudget that several histories can share. Noise makes seeded random
 * pictures, Dab overwrites a small square to stand for a brush stroke, and SameBytes and
 * SameOutside compare the raw pixel bytes. The tests check exact round trips through every step,
 * how matchesCurrent decides equality, the dropping of redo steps, step costs counted in tiles of
 * TiledPicture::TileEdge, and eviction of the oldest steps under a shared limit. They also check
 * change announcements and thumbnail sizes. No window is needed, so the main is GUI-less.
 */
#include "imaging/PictureHistory.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Fills every byte of each scan line, padding included, from a seeded generator, so the same seed
// always gives the same picture. For Indexed8 a four-entry colour table is set and each byte is
// bounded to 4, which keeps every index valid.
QImage Noise(QSize size, QImage::Format format, quint32 seed) {
    QImage picture(size, format);
    if (format == QImage::Format_Indexed8) {
        picture.setColorCount(4);
        for (int i = 0; i < 4; ++i)
            picture.setColor(i, qRgb(i * 60, 255 - i * 60, i * 20));
    }
    QRandomGenerator rng(seed);
    const qsizetype rowBytes = picture.bytesPerLine();
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = picture.scanLine(y);
        for (qsizetype i = 0; i < rowBytes; ++i)
            line[i] = format == QImage::Format_Indexed8 ? uchar(rng.bounded(4)) : uchar(rng.bounded(256));
    }
    return picture;
}

// A brush stroke's worth: a small square of new bytes.
void Dab(QImage& picture, QPoint at, quint32 seed) {
    // Writes random bytes into a square of at most 20 x 20 pixels, starting at at and clipped at
    // the right and bottom edges. x counts bytes: for RGB888 (3 bytes per pixel) at x = 290 in a
    // 301-wide picture, it covers bytes 870 to 902, which is 11 pixels. at must lie inside the
    // picture.
    QRandomGenerator rng(seed);
    const int bpp = picture.depth() / 8;
    for (int y = at.y(); y < std::min(picture.height(), at.y() + 20); ++y) {
        uchar* line = picture.scanLine(y);
        for (int x = at.x() * bpp; x < std::min(picture.width(), at.x() + 20) * bpp; ++x)
            line[x] = uchar(rng.bounded(256));
    }
}

// Compares only the width x bytes-per-pixel bytes of each row and skips the padding, which Noise
// fills with random bytes. Size, format and colour table must match as well.
bool SameBytes(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width() * a.depth() / 8)) != 0)
            return false;
    }
    return a.colorTable() == b.colorTable();
}

// Compares the two images pixel by pixel, skipping the pixels inside written. It shows that an
// in-place restore touched nothing beyond the rectangle it reported.
bool SameOutside(const QImage& a, const QImage& b, const QRect& written) {
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const int bpp = a.depth() / 8;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (written.contains(x, y))
                continue;
            if (std::memcmp(a.constScanLine(y) + x * bpp, b.constScanLine(y) + x * bpp, size_t(bpp)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

class PictureHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void tenStepsBackAndForth_data();
    void tenStepsBackAndForth();
    void cacheKeyNeverHidesAChange();
    void equalStateAddsNothingAndKeepsRedo();
    void newChangeDropsRedo();
    void stepCostsOnlyChangedTiles();
    void budget_data();
    void budget();
    void budgetWith24MegapixelPhotos();
    void changesAreAnnounced();
    void thumbnails_data();
    void thumbnails();
};

void PictureHistoryTest::tenStepsBackAndForth_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    // When set, every third step crops the photo, so the stored steps differ in size.
    QTest::addColumn<bool>("resizes"); // a crop in the middle
    QTest::newRow("24-bit, edge tiles") << QSize(301, 203) << int(QImage::Format_RGB888) << false;
    QTest::newRow("32-bit hairstyle") << QSize(130, 257) << int(QImage::Format_ARGB32) << false;
    QTest::newRow("8-bit grey") << QSize(128, 128) << int(QImage::Format_Grayscale8) << false;
    QTest::newRow("indexed, kept whole") << QSize(77, 50) << int(QImage::Format_Indexed8) << false;
    QTest::newRow("24-bit with crops") << QSize(400, 260) << int(QImage::Format_RGB888) << true;
}

// Records ten steps, changing the photo after each save. With crops, steps 2, 5 and 8 trim 3
// columns and 5 rows, so 400 x 260 becomes 397 x 255, then 394 x 250. Indexed photos flip the low
// bit of the index at (step, step), which stays within 0 to 3. Other formats get a dab at (step x
// 37, step x 23), each coordinate taken modulo the size. The hairstyle changes only on odd steps,
// so neighbouring steps sometimes share one.
void PictureHistoryTest::tenStepsBackAndForth() {
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(bool, resizes);
    PictureHistoryBudget budget;
    PictureHistory history(budget);
    QList<QImage> photos, hairstyles;
    QImage photo = Noise(size, QImage::Format(format), 1);
    QImage hair = Noise(QSize(40, 30), QImage::Format_ARGB32, 2);
    for (int step = 0; step < 10; ++step) {
        history.save(photo, hair);
        photos.append(photo.copy());
        hairstyles.append(hair.copy());
        if (resizes && step % 3 == 2)
            photo = photo.copy(1, 2, photo.width() - 3, photo.height() - 5);
        else if (format == QImage::Format_Indexed8)
            photo.setPixel(step, step, 1u ^ uint(photo.pixelIndex(step, step)));
        else
            Dab(photo, QPoint(step * 37 % photo.width(), step * 23 % photo.height()), 10u + uint(step));
        if (step % 2 == 1)
            Dab(hair, QPoint(step, step), 50u + uint(step));
    }
    QCOMPARE(history.count(), 10);
    // Two passes, back and then forward, check that moving between steps leaves no stored picture
    // changed. Going forward, the step just left must no longer match.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 9; i >= 0; --i) {
            history.moveTo(i);
            QVERIFY2(SameBytes(history.photoAt(i), photos[i]), qPrintable(QString::number(i)));
            QVERIFY(SameBytes(history.hairstyleAt(i), hairstyles[i]));
            QVERIFY(history.matchesCurrent(photos[i], hairstyles[i]));
        }
        for (int i = 0; i < 10; ++i) {
            history.moveTo(i);
            QVERIFY(SameBytes(history.photoAt(i), photos[i]));
            QVERIFY(history.matchesCurrent(photos[i], hairstyles[i]));
            if (i > 0)
                QVERIFY(!history.matchesCurrent(photos[i - 1], hairstyles[i - 1]));
        }
    }
    // As Undo and Redo do it: one picture, brought from step to step by writing
    // the tiles that differ (or whole where the layouts differ).
    QImage shown = photos[9].copy();
    int at = 9;
    // The walk covers single steps both ways plus the jumps 9 to 0 and 0 to 9, the longest
    // distance between stored steps.
    const QList<int> walk{8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 9};
    for (int i : walk) {
        QVERIFY(history.matchesCurrent(shown, hairstyles[at]));
        history.moveTo(i);
        const QImage before = shown.copy();
        // Turns shown, which holds step at, into the step just moved to. A rectangle means it was
        // written in place; an empty optional is checked only by its final bytes.
        const std::optional<QRect> written = history.restoreCurrentPhoto(shown, at);
        QVERIFY2(SameBytes(shown, photos[i]), qPrintable(QStringLiteral("%1 to %2").arg(at).arg(i)));
        if (written) // written in place: outside that rectangle nothing moved
            QVERIFY(SameOutside(before, shown, *written));
        QVERIFY(history.matchesCurrent(shown, hairstyles[i]));
        at = i;
    }
}

void PictureHistoryTest::cacheKeyNeverHidesAChange() {
    PictureHistoryBudget budget;
    PictureHistory history(budget);
    QImage photo = Noise({300, 200}, QImage::Format_BGR888, 11);
    const QImage hair = Noise({20, 20}, QImage::Format_ARGB32, 12);
    history.save(photo, hair);
    QVERIFY(history.matchesCurrent(photo, hair));
    // Writing through scanLine detaches photo from this shared copy, so kept keeps the saved bytes
    // while photo changes.
    const QImage kept = photo; // shares the pixels: a write to photo must not reach it
    photo.scanLine(150)[40] ^= 0xFF;
    QVERIFY(!history.matchesCurrent(photo, hair));
    QVERIFY(history.matchesCurrent(kept, hair));
    // Written back to the same bytes: a new key, but the pixels say it is the same.
    photo.scanLine(150)[40] ^= 0xFF;
    QVERIFY(history.matchesCurrent(photo, hair));
    // Another hairstyle with the same photo is another state.
    QImage otherHair = hair.copy();
    otherHair.fill(Qt::red);
    QVERIFY(!history.matchesCurrent(photo, otherHair));
    // A null hairstyle does not match a saved non-null one.
    QVERIFY(!history.matchesCurrent(photo, QImage()));
    // A change in place after the save is a new step.
    photo.scanLine(10)[10] ^= 0x0F;
    history.save(photo, hair);
    QCOMPARE(history.count(), 2);
    // Moving to a step forgets the pictures known to equal the one before.
    history.moveTo(0);
    QVERIFY(!history.matchesCurrent(photo, hair));
    QVERIFY(history.matchesCurrent(kept, hair));
}

void PictureHistoryTest::equalStateAddsNothingAndKeepsRedo() {
    PictureHistoryBudget budget;
    PictureHistory history(budget);
    QImage a = Noise({200, 150}, QImage::Format_RGB888, 3);
    QImage b = a.copy();
    Dab(b, {10, 10}, 4);
    history.save(a, {});
    history.save(b, {});
    history.moveTo(0);
    // Saving a state equal to the current step adds nothing and does not drop step 1: the count
    // stays 2 and the position stays 0.
    history.save(a.copy(), {}); // a press that changed nothing
    QCOMPARE(history.count(), 2);
    QCOMPARE(history.current(), 0);
}

void PictureHistoryTest::newChangeDropsRedo() {
    PictureHistoryBudget budget;
    PictureHistory history(budget);
    QImage a = Noise({200, 150}, QImage::Format_RGB888, 5);
    QImage b = a.copy(), c = a.copy();
    Dab(b, {10, 10}, 6);
    Dab(c, {100, 100}, 7);
    history.save(a, {});
    history.save(b, {});
    history.moveTo(0);
    // A real change saved at step 0 drops the redo step b and takes its place as step 1.
    history.save(c, {});
    QCOMPARE(history.count(), 2);
    QCOMPARE(history.current(), 1);
    QVERIFY(SameBytes(history.photoAt(1), c));
    QVERIFY(SameBytes(history.photoAt(0), a));
}

void PictureHistoryTest::stepCostsOnlyChangedTiles() {
    PictureHistoryBudget budget;
    PictureHistory history(budget);
    QImage photo = Noise({1000, 700}, QImage::Format_RGB888, 8);
    history.save(photo, {});
    // The first step stores the whole photo: 1000 x 700 x 3 = 2,100,000 bytes.
    QCOMPARE(history.bytesOfStep(0), qint64(1000) * 700 * 3);
    Dab(photo, {120, 120}, 9); // crosses four tiles
    history.save(photo, {});
    const qint64 tile = qint64(TiledPicture::TileEdge) * TiledPicture::TileEdge * 3;
    // The second step costs only the tiles the dab wrote, and bytes() is the sum of both steps.
    QCOMPARE(history.bytesOfStep(1), 4 * tile);
    QCOMPARE(history.bytes(), qint64(1000) * 700 * 3 + 4 * tile);
}

void PictureHistoryTest::budget_data() {
    QTest::addColumn<int>("documents");
    QTest::addColumn<bool>("wholeChanges"); // each step a new photo, or a stroke
    QTest::newRow("one document, strokes") << 1 << false;
    QTest::newRow("one document, new photos") << 1 << true;
    QTest::newRow("three documents, strokes") << 3 << false;
    QTest::newRow("three documents, new photos") << 3 << true;
}

// full = 512 x 384 x 3 = 589,824 bytes and limit is four of those, so whole new photos can keep
// only a few steps in all. Each document saves 30 steps in turn, alternating between documents,
// against the one shared budget.
void PictureHistoryTest::budget() {
    QFETCH(int, documents);
    QFETCH(bool, wholeChanges);
    const QSize size(512, 384);
    const qint64 full = qint64(size.width()) * size.height() * 3;
    const qint64 limit = 4 * full;
    PictureHistoryBudget budget(limit);
    std::vector<std::unique_ptr<PictureHistory>> histories;
    QList<QImage> photos;
    QList<QList<QImage>> saved(documents);
    for (int d = 0; d < documents; ++d) {
        histories.push_back(std::make_unique<PictureHistory>(budget));
        photos.append(Noise(size, QImage::Format_RGB888, 100u + uint(d)));
    }
    for (int step = 0; step < 30; ++step) {
        for (int d = 0; d < documents; ++d) {
            if (wholeChanges)
                photos[d] = Noise(size, QImage::Format_RGB888, uint(step * 10 + d));
            else
                Dab(photos[d], {(step * 53) % 480, (step * 29) % 350}, uint(step * 10 + d));
            histories[size_t(d)]->save(photos[d], {});
            saved[d].append(photos[d].copy());
            // Each document keeps at least its current step, and the shared memory holds.
            QVERIFY(budget.used() <= std::max(limit, qint64(documents) * full));
            // Saving always leaves the history positioned on its newest step.
            QCOMPARE(histories[size_t(d)]->current(), histories[size_t(d)]->count() - 1);
        }
    }
    // What is kept is the newest steps, each still exact.
    int kept = 0;
    for (int d = 0; d < documents; ++d) {
        PictureHistory& h = *histories[size_t(d)];
        QVERIFY(h.count() >= 1);
        // Surviving steps are the newest ones, so step i lines up with save number first + i.
        const int first = saved[d].size() - h.count();
        for (int i = 0; i < h.count(); ++i)
            QVERIFY(SameBytes(h.photoAt(i), saved[d][first + i]));
        kept += h.count();
    }
    // Strokes are kept as changed tiles: more steps fit than whole photos would.
    if (!wholeChanges)
        QVERIFY(kept > limit / full);
    if (wholeChanges)
        QVERIFY(budget.used() <= std::max(limit, qint64(documents) * full));
    // A lower limit drops the oldest at once, never a current step.
    budget.setLimit(0);
    for (const auto& h : histories) {
        QCOMPARE(h->count(), 1);
        QVERIFY(SameBytes(h->photoAt(0), photos[int(&h - &histories[0])]));
    }
}

void PictureHistoryTest::budgetWith24MegapixelPhotos() {
    // The program's default budget shared by two documents with 24-megapixel
    // photos: whole new photos (a crop) and strokes.
    const qint64 limit = PictureHistoryBudget::DefaultLimit;
    PictureHistoryBudget budget(limit);
    PictureHistory cropped(budget), stroked(budget);
    // 6000 x 4000 x 3 = 72,000,000 bytes per whole picture; rows of 18,000 bytes need no padding,
    // so sizeInBytes is exact.
    QImage a(6000, 4000, QImage::Format_BGR888), b(6000, 4000, QImage::Format_BGR888);
    a.fill(QColor(120, 90, 60));
    b.fill(QColor(20, 40, 60));
    const qint64 whole = a.sizeInBytes();
    for (int step = 0; step < 12; ++step) {
        // Cropping 4 pixels each way gives a new size, so each cropped step costs a whole picture.
        a = a.copy(0, 0, a.width() - 4, a.height() - 4);
        cropped.save(a, {});
        // Dabs at (step x 400, step x 300) stay inside the picture up to step 11, at (4400, 3300).
        Dab(b, {step * 400, step * 300}, uint(step));
        stroked.save(b, {});
        QVERIFY2(budget.used() <= limit, qPrintable(QString::number(budget.used())));
    }
    // A crop costs a whole photo, a stroke a few tiles; the oldest steps of
    // either went first, and more are kept than whole photos would allow.
    QVERIFY(cropped.count() < 12);
    QVERIFY(stroked.count() < 12);
    QVERIFY(cropped.count() + stroked.count() > limit / whole);
    // The newest stroke step costs at most four tiles, the most a 20 x 20 dab can cross.
    QVERIFY(stroked.bytesOfStep(stroked.count() - 1) <=
            4 * qint64(TiledPicture::TileEdge) * TiledPicture::TileEdge * 3);
    QVERIFY(SameBytes(cropped.photoAt(cropped.count() - 1), a));
    QVERIFY(SameBytes(stroked.photoAt(stroked.count() - 1), b));
}

void PictureHistoryTest::changesAreAnnounced() {
    // Room for three whole 200 x 150 pictures, shared by mine and other.
    PictureHistoryBudget budget(qint64(200) * 150 * 3 * 3);
    PictureHistory mine(budget), other(budget);
    int announced = 0;
    mine.setChangeHandler([&announced] { ++announced; });
    QImage photo = Noise({200, 150}, QImage::Format_BGR888, 20);
    mine.save(photo, {});
    QCOMPARE(announced, 1);
    // Saving an unchanged copy adds no step, so no change is announced.
    mine.save(photo.copy(), {}); // nothing changed
    QCOMPARE(announced, 1);
    Dab(photo, {5, 5}, 21);
    mine.save(photo, {});
    QCOMPARE(announced, 2);
    mine.moveTo(0);
    QCOMPARE(announced, 3);
    // Moving to the step already current announces nothing.
    mine.moveTo(0);
    QCOMPARE(announced, 3);
    mine.moveTo(1);
    QCOMPARE(announced, 4);
    // Another document's whole new photos push this one's oldest step out.
    for (quint32 seed = 30; seed < 33; ++seed)
        other.save(Noise({200, 150}, QImage::Format_BGR888, seed), {});
    QCOMPARE(mine.count(), 1);
    QVERIFY(announced > 4);
}

void PictureHistoryTest::thumbnails_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("expected");
    // The longer edge is scaled to 64: 4000 x 64 / 6000 = 42.67 rounds to 43.
    QTest::newRow("24-megapixel landscape")
        << QSize(6000, 4000) << int(QImage::Format_BGR888) << QSize(64, 43);
    // 301 x 64 / 603 = 31.9, rounding to 32.
    QTest::newRow("portrait across tile edges")
        << QSize(301, 603) << int(QImage::Format_RGB888) << QSize(32, 64);
    // A picture already within 64 keeps its size and is not enlarged.
    QTest::newRow("smaller than the thumbnail")
        << QSize(40, 20) << int(QImage::Format_BGR888) << QSize(40, 20);
    QTest::newRow("indexed, kept whole") << QSize(200, 100) << int(QImage::Format_Indexed8) << QSize(64, 32);
}

void PictureHistoryTest::thumbnails() {
    QFETCH(QSize, size);
    QFETCH(int, format);
    QFETCH(QSize, expected);
    // Left half red, right half blue.
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(Qt::red);
    // The blue half starts at width / 2, so an odd width such as 301 gives blue 151 columns.
    QPainter(&photo).fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()),
                              Qt::blue);
    photo = photo.convertToFormat(QImage::Format(format));
    // 2^33 bytes, so nothing is evicted while the thumbnail is made.
    PictureHistoryBudget budget(qint64(1) << 33);
    PictureHistory history(budget);
    history.save(photo, {});
    const QImage small = history.thumbnailAt(0, 64);
    QCOMPARE(small.size(), expected);
    // Pixels two columns in from each side keep clear of the red-to-blue boundary in the middle.
    QCOMPARE(small.pixelColor(2, small.height() / 2), QColor(Qt::red));
    QCOMPARE(small.pixelColor(small.width() - 3, small.height() / 2), QColor(Qt::blue));
}

QTEST_GUILESS_MAIN(PictureHistoryTest)
#include "tst_picture_history.moc"
