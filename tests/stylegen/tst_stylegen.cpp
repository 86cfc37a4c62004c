// The GIF writer and the generator of the sample hairstyle library.
#include "Hairstyle.h"
#include "StrandCanvas.h"
#include "StyleLibrary.h"
#include "components/pictures/GifWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

namespace {

// A picture whose colours are exactly the first `count` entries of a fixed
// list (white among them when asked), each used at least once.
QImage PictureWithColours(int count, bool withWhite) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(withWhite ? Qt::white : QColor(10, 20, 30));
    for (int i = 0; i < count; ++i) {
        // Spread over the cube, near-white ones included, never pure white.
        const QRgb c = qRgb((i * 37) % 256, (i * 91 + 7) % 256, 255 - (i * 13) % 250);
        image.setPixel(i % 32, 8 + i / 32, c == qRgb(255, 255, 255) ? qRgb(255, 255, 254) : c);
    }
    image.setPixel(31, 31, qRgb(255, 255, 254));
    return image;
}

QImage Noise(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgb(int(state >> 24), int(state >> 16) & 255, int(state >> 8) & 255));
        }
    return image;
}

// The hair pixels of a picture in groups that touch (sideways or corner to
// corner): the size of each group.
std::vector<int> TouchingGroups(const QImage& picture) {
    const int w = picture.width();
    const int h = picture.height();
    std::vector<char> seen(size_t(w) * size_t(h), 0);
    std::vector<int> groups;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[size_t(y0) * size_t(w) + size_t(x0)] || picture.pixel(x0, y0) == qRgb(255, 255, 255))
                continue;
            int size = 0;
            std::vector<QPoint> todo{QPoint(x0, y0)};
            seen[size_t(y0) * size_t(w) + size_t(x0)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h)
                            continue;
                        char& s = seen[size_t(y) * size_t(w) + size_t(x)];
                        if (s || picture.pixel(x, y) == qRgb(255, 255, 255))
                            continue;
                        s = 1;
                        todo.emplace_back(x, y);
                    }
            }
            groups.push_back(size);
        }
    return groups;
}

} // namespace

class StyleGenTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void writeThroughRegularFileFails();
    void failedOverwriteKeepsOldFile_data();
    void failedOverwriteKeepsOldFile();
    void generatorIsDeterministic();
    void faceAreaIsWhite_data();
    void faceAreaIsWhite();
    void checkFindsGap();
    void thinHairIsDitheredInItsOwnColour_data();
    void thinHairIsDitheredInItsOwnColour();
    void faintHairIsALineNotDots_data();
    void faintHairIsALineNotDots();
    void longHairEndsInsideThePicture_data();
    void longHairEndsInsideThePicture();
};

void StyleGenTest::roundTrip_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("exact");
    QTest::newRow("three colours and white") << PictureWithColours(3, true) << true;
    QTest::newRow("255 colours and white") << PictureWithColours(254, true) << true;
    QTest::newRow("255 colours, no white") << PictureWithColours(253, false) << true;
    QTest::newRow("noise, far more than 256 colours") << Noise(64, 48) << false;
    QImage withAlpha(20, 10, QImage::Format_ARGB32);
    withAlpha.fill(Qt::transparent);
    withAlpha.setPixel(3, 3, qRgba(200, 100, 50, 255));
    QTest::newRow("transparent pixels become white") << withAlpha << true;
}

void StyleGenTest::roundTrip() {
    QFETCH(QImage, picture);
    QFETCH(bool, exact);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("1.GIF"));
    QString error;
    QVERIFY2(WriteGifFile(picture, file, &error), qPrintable(error));

    const QImage byGiflib = ReadGifFile(file, &error);
    QVERIFY2(!byGiflib.isNull(), qPrintable(error));
    QVERIFY(byGiflib.colorCount() <= 256);
    QImageReader reader(file);
    const QImage byQt = reader.read();
    QVERIFY2(!byQt.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(byQt.convertToFormat(QImage::Format_RGB32), byGiflib.convertToFormat(QImage::Format_RGB32));

    // What was written is the picture flattened onto white.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, picture);
    }
    const QImage back = byGiflib.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), picture.size());
    int worst = 0;
    for (int y = 0; y < flat.height(); ++y)
        for (int x = 0; x < flat.width(); ++x) {
            const QRgb want = flat.pixel(x, y) | 0xFF000000u;
            const QRgb got = back.pixel(x, y) | 0xFF000000u;
            // White is the transparent colour: exact both ways.
            if ((want == 0xFFFFFFFFu) != (got == 0xFFFFFFFFu))
                QFAIL(qPrintable(QStringLiteral("white changed at %1,%2").arg(x).arg(y)));
            worst = std::max({worst, std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                              std::abs(qBlue(want) - qBlue(got))});
        }
    if (exact)
        QCOMPARE(worst, 0);
    else
        QVERIFY2(worst < 128, qPrintable(QString::number(worst)));
}

void StyleGenTest::writeThroughRegularFileFails() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString target = plain + QStringLiteral("/x.GIF");
    QString error;
    QVERIFY(!WriteGifFile(PictureWithColours(3, true), target, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"plain"});
}

void StyleGenTest::failedOverwriteKeepsOldFile_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<bool>("limitFileSize");
    QTest::newRow("nothing to write") << QImage() << false;
    QTest::newRow("disk full half-way") << Noise(200, 200) << true;
}

void StyleGenTest::failedOverwriteKeepsOldFile() {
    QFETCH(QImage, picture);
    QFETCH(bool, limitFileSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("7.GIF"));
    QString error;
    QVERIFY2(WriteGifFile(PictureWithColours(3, true), file, &error), qPrintable(error));
    const QByteArray old = readAll(file);
    QVERIFY(!old.isEmpty());

    bool written = false;
    {
        // The old file is smaller than the limit; the new one is not.
        FileSizeLimit limit(limitFileSize ? 4096 : RLIM_INFINITY);
        QVERIFY(limit.ok());
        written = WriteGifFile(picture, file, &error);
    }
    QVERIFY(!written);
    QVERIFY(error.contains(QDir::toNativeSeparators(file)));
    QCOMPARE(readAll(file), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"7.GIF"});
}

void StyleGenTest::generatorIsDeterministic() {
    // The User folder is the smallest; it is drawn twice into two folders.
    const int folder = 5;
    QTemporaryDir a, b;
    QVERIFY(a.isValid() && b.isValid());
    QString error;
    QVERIFY2(StyleGen::WriteFolder(a.path(), folder, &error), qPrintable(error));
    QVERIFY2(StyleGen::WriteFolder(b.path(), folder, &error), qPrintable(error));
    QVERIFY2(StyleGen::CheckFolder(a.path(), folder, &error), qPrintable(error));
    int files = 0;
    for (int type = 0; type < int(StyleGen::kTypes.size()); ++type) {
        const QString sub = QStringLiteral("%1/%2/").arg(StyleGen::kFolders[folder], StyleGen::kTypes[type]);
        const int count = StyleGen::StyleCount(folder, type);
        QVERIFY(count >= 6 && count <= 30);
        for (int n = 1; n <= count; ++n) {
            const QString name = sub + QString::number(n) + QStringLiteral(".GIF");
            const QByteArray bytesA = readAll(QDir(a.path()).filePath(name));
            QVERIFY2(!bytesA.isEmpty(), qPrintable(name));
            QVERIFY2(bytesA == readAll(QDir(b.path()).filePath(name)), qPrintable(name));
            ++files;
        }
    }
    QVERIFY(files > 0);
}

void StyleGenTest::faceAreaIsWhite_data() {
    QTest::addColumn<int>("type");
    for (int type = 0; type < int(StyleGen::kTypes.size()); ++type)
        QTest::newRow(StyleGen::kTypes[type]) << type;
}

void StyleGenTest::faceAreaIsWhite() {
    QFETCH(int, type);
    // The face shows through: the middle of the picture is white from the
    // bottom up past the chin, and most of the picture is hair or face, not
    // a thin outline.
    for (int n = 1; n <= StyleGen::StyleCount(3, type); ++n) {
        const QImage image = StyleGen::DrawHairstyle(3, type, n).convertToFormat(QImage::Format_RGB32);
        const int cx = image.width() / 2;
        const int h = image.height();
        QCOMPARE(image.pixel(0, h - 1), qRgb(255, 255, 255));
        for (int y = h - 1; y > h * 7 / 10; --y)
            QVERIFY2(image.pixel(cx, y) == qRgb(255, 255, 255),
                     qPrintable(QStringLiteral("%1 at y %2").arg(n).arg(y)));
        int hair = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < image.width(); ++x)
                hair += image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY2(hair > image.width() * h / 5, qPrintable(QString::number(n)));
        // Near the top in the middle there is hair.
        int firstHair = 0;
        while (firstHair < h && image.pixel(cx, firstHair) == qRgb(255, 255, 255))
            ++firstHair;
        QVERIFY2(image.pixel(cx, h / 12) != qRgb(255, 255, 255),
                 qPrintable(QStringLiteral("%1: the middle column's hair starts at %2 of %3")
                                .arg(n)
                                .arg(firstHair)
                                .arg(h)));
    }
}

void StyleGenTest::checkFindsGap() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    QVERIFY2(StyleGen::WriteFolder(dir.path(), 5, &error), qPrintable(error));
    const QString gap = QDir(dir.path()).filePath(QStringLiteral("User/For Men/3.GIF"));
    QVERIFY(QFile::remove(gap));
    QVERIFY(!StyleGen::CheckFolder(dir.path(), 5, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(gap)), qPrintable(error));
}

void StyleGenTest::thinHairIsDitheredInItsOwnColour_data() {
    QTest::addColumn<float>("opacity");
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");
    QTest::newRow("faint") << 0.15f << 0.05 << 0.5;
    QTest::newRow("half") << 0.4f << 0.35 << 0.9;
    QTest::newRow("full") << 1.0f << 1.0 << 1.0;
}

// A band of hair the strands cover only in part, beside solid hair and open
// background: some of its pixels are hair and the rest background (more hair
// the more it is covered), and its hair pixels keep the hair's own colour
// instead of a pale mix with white that would show as a rim on a face.
void StyleGenTest::thinHairIsDitheredInItsOwnColour() {
    QFETCH(float, opacity);
    QFETCH(double, least);
    QFETCH(double, most);
    const StyleGen::Colour brown{90 / 255.0f, 60 / 255.0f, 40 / 255.0f};
    StyleGen::StrandCanvas canvas(40, 30, 1.0, QPointF(0, 0), 3);
    canvas.fill(QPolygonF(QRectF(0, 0, 20, 30)), brown, 1.0f);
    canvas.fill(QPolygonF(QRectF(20, 0, 3, 30)), brown, opacity);
    const QImage picture = canvas.finish().convertToFormat(QImage::Format_RGB32);
    int hair = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb p = picture.pixel(x, y);
            if (x < 20)
                QVERIFY2(p != qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("solid hair at %1,%2").arg(x).arg(y)));
            if (x >= 23) {
                QVERIFY2(p == qRgb(255, 255, 255),
                         qPrintable(QStringLiteral("hair in the background at %1,%2").arg(x).arg(y)));
                continue;
            }
            if (p == qRgb(255, 255, 255))
                continue;
            QVERIFY2(std::abs(qRed(p) - 90) <= 12 && std::abs(qGreen(p) - 60) <= 12 &&
                         std::abs(qBlue(p) - 40) <= 12,
                     qPrintable(QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(p, 8, 16)));
            hair += x >= 20;
        }
    const double share = hair / 90.0;
    QVERIFY2(share >= least && share <= most,
             qPrintable(QStringLiteral("%1 of the thin band is hair").arg(share)));
}

void StyleGenTest::faintHairIsALineNotDots_data() {
    QTest::addColumn<double>("width"); // of the strand, in pixels
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("pieces"); // the most it may fall into
    QTest::addColumn<int>("least");  // pixels in the largest piece
    QTest::newRow("a speck") << 0.5 << 0.4 << 0 << 0;
    QTest::newRow("very fine stray, slanting") << 0.3 << 30.0 << 4 << 8;
    QTest::newRow("fine stray, slanting") << 0.45 << 30.0 << 1 << 24;
}

// A strand thinner than a pixel is hair in some pixels and background in the
// rest. It must stay a line (the very finest a few dashes), not fall apart
// into dots that speckle at twice the size; a speck alone is no hair at all.
void StyleGenTest::faintHairIsALineNotDots() {
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(int, pieces);
    QFETCH(int, least);
    const StyleGen::Colour brown{90 / 255.0f, 60 / 255.0f, 40 / 255.0f};
    StyleGen::StrandCanvas canvas(48, 32, 1.0, QPointF(0, 0), 3);
    // Solid hair in one corner, so the picture has a hair colour of its own.
    canvas.fill(QPolygonF(QRectF(0, 0, 6, 6)), brown, 1.0f);
    std::vector<StyleGen::StrandPoint> strand;
    for (int i = 0; i <= 20; ++i) {
        const double f = i / 20.0;
        strand.push_back({QPointF(10 + length * f, 26 - length * 0.55 * f), 0, float(width), 1});
    }
    StyleGen::StrandLook look;
    look.colour = brown;
    look.shine = 0;
    canvas.drawStrand(strand, look);
    QImage picture = canvas.finish().convertToFormat(QImage::Format_RGB32);
    QPainter(&picture).fillRect(0, 0, 8, 8, Qt::white);
    const std::vector<int> found = TouchingGroups(picture);
    QVERIFY2(int(found.size()) <= pieces, qPrintable(QStringLiteral("%1 pieces").arg(found.size())));
    if (pieces == 0)
        return;
    QVERIFY(!found.empty());
    const int largest = *std::max_element(found.begin(), found.end());
    QVERIFY2(largest >= least, qPrintable(QStringLiteral("the largest piece has %1 pixels").arg(largest)));
}

void StyleGenTest::longHairEndsInsideThePicture_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::newRow("beach waves") << 4 << 1;
    QTest::newRow("long, centre part") << 4 << 10;
    QTest::newRow("box braids") << 4 << 3;
    QTest::newRow("long curls") << 5 << 2;
}

// Long hair is not cut off by the picture's lower edge: the last rows are
// background, and the ends do not stop on one line (the lowest hair of the
// columns lies at many heights).
void StyleGenTest::longHairEndsInsideThePicture() {
    QFETCH(int, type);
    QFETCH(int, number);
    const QImage picture = StyleGen::DrawHairstyle(3, type, number).convertToFormat(QImage::Format_RGB32);
    const int h = picture.height();
    for (int y = h - 6; y < h; ++y)
        for (int x = 0; x < picture.width(); ++x)
            QVERIFY2(picture.pixel(x, y) == qRgb(255, 255, 255),
                     qPrintable(QStringLiteral("hair at %1,%2 of %3 rows").arg(x).arg(y).arg(h)));
    int highest = h;
    int lowest = 0;
    for (int x = 0; x < picture.width(); ++x) {
        int y = h - 1;
        while (y > h / 2 && picture.pixel(x, y) == qRgb(255, 255, 255))
            --y;
        if (y <= h / 2)
            continue;
        highest = std::min(highest, y);
        lowest = std::max(lowest, y);
    }
    QVERIFY2(lowest - highest >= 12,
             qPrintable(QStringLiteral("the ends lie between rows %1 and %2").arg(highest).arg(lowest)));
}

QTEST_MAIN(StyleGenTest)
#include "tst_stylegen.moc"
