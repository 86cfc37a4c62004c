// Creating photo documents from a file, the clipboard and as the next hairstyle,
// and what a document does with bad input.
#include "app/MainWindow.h"
#include "components/pictures/PictureReader.h"
#include "core/DocumentSource.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"

#include <QBuffer>
#include <QClipboard>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMdiSubWindow>
#include <QTest>
#include <sys/stat.h>

namespace {
// Every test's hairstyles live under this folder and type, and the window titles checked below
// show the type by name.
const QString kFolder = QStringLiteral("Styles4");
const QString kType = QStringLiteral("Short and Light");

// A JPEG whose EXIF data says "rotate 90 degrees clockwise to show upright".
QByteArray jpegWithOrientation6(const QImage& image) {
    // The picture is first encoded as an ordinary JPEG at quality 95; the EXIF segment is spliced
    // into these bytes afterwards.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 95);
    const QByteArray tiff = QByteArray("MM\0*\0\0\0\x08", 8) + QByteArray("\0\x01", 2) + // one entry
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) +       // orientation 6
                            QByteArray("\0\0\0\0", 4);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The JPEG length field counts its own two bytes plus the payload. Here the payload is 6 + 26
    // = 32 bytes, so the length is 34, written big-endian as 0x00 0x22.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    // The segment goes straight after the first two bytes, the JPEG start-of-image marker, so that
    // it comes before every other segment of the encoded file.
    return jpeg.left(2) + segment + jpeg.mid(2);
}
// Computes the bitwise CRC-32 with the reflected polynomial that PNG uses. tooLargePhotoIsRefused
// needs it to re-sign the header chunk it patches.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The register starts at all ones and is inverted at the end, as the PNG checksum requires.
    return ~crc;
}
} // namespace

// The fixture supplies setUp and tearDown, along with window, dialogs and ws. init and cleanup
// call them, so each test function starts from a fresh program.
class DocumentTest : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fromFile();
    void fromClipboard();
    void fromClipboardWithoutPicture();
    void nextHairstyle_data();
    void nextHairstyle();
    void nextHairstyleWhenPhotoDeleted();
    void badPhotos_data();
    void badPhotos();
    void truncatedJpegIsReported();
    void tooLargePhotoIsRefused();
    void phonePhotoIsUpright();
    void largePhotoIsHeldFitted_data();
    void largePhotoIsHeldFitted();
    void otherColourSpaceBecomesSrgb();
    void missingFirstHairstyle();
    void snapshotShowsStretchedTransparentOverlay();
    void snapshotEdges_data();
    void snapshotEdges();
    void zoomKeysStepByOne();

private:
    Document* openFile(const QString& path);
};

void DocumentTest::init() {
    // Each hairstyle n is created at (100 + n) x (80 + n): 101 x 81, 102 x 82 and 103 x 83. Tests
    // that expect overlay sizes rely on these numbers.
    setUp();
    for (int n = 1; n <= 3; ++n)
        ws->addHairstyle(kFolder, kType, QStringLiteral("%1.GIF").arg(n), QSize(100 + n, 80 + n));
    // A failing QVERIFY in init skips the test function, so no test runs without a window.
    QVERIFY(startWindow(QSize(1000, 800)));
}

void DocumentTest::cleanup() {
    tearDown();
}

// Returns null when the document can't be created. badPhotos and the other refusal tests depend on
// that instead of on an exception.
Document* DocumentTest::openFile(const QString& path) {
    Document* doc = window->CreateDocument(DocumentSource::FromFile(path));
    return doc;
}

void DocumentTest::fromFile() {
    const QString photo = ws->addPhoto(QStringLiteral("portrait.png"), 600, 800, Qt::darkCyan);
    Document* doc = openFile(photo);
    QVERIFY(doc);
    // The title is the style number, the folder shortened to S4, the type and the file name. A new
    // document starts at style 1.
    QCOMPARE(doc->windowTitle(), QStringLiteral("1 - S4: Short and Light \u2014 portrait.png"));
    QCOMPARE(doc->model().photoFile(), photo);
    QCOMPARE(doc->model().styleNumber(), 1);
    QCOMPARE(doc->model().styleFolder(), kFolder);
    QCOMPARE(doc->model().styleType(), 0);
    QVERIFY(doc->hairstyleOverlay->isHidden());
    // With scale 1.0 the hidden overlay already has hairstyle 1's natural size of 101 x 81, and
    // lbW and lbH record that same size.
    QCOMPARE(doc->hairstyleOverlay->geometry(), QRect(0, 0, 101, 81));
    QCOMPARE(doc->lbW, 101);
    QCOMPARE(doc->lbH, 81);
    // The window size does not follow the photo's 600 x 800. nextHairstyle shows that a document
    // is its photo view plus 2 pixels each way.
    QCOMPARE(doc->size(), QSize(243, 315));
    QCOMPARE(doc->photoView->photo().size(), QSize(600, 800));
    // The PNG is held as BGR888, whatever format it was decoded in.
    QCOMPARE(doc->photoView->photo().format(), QImage::Format_BGR888);
    QCOMPARE(window->state().StyleScaleX, 1.0);
    QCOMPARE(window->documents().size(), 1);
}

void DocumentTest::fromClipboard() {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    // The counter picks the temp file name, so a value of 2 must produce Temp/2.JPG.
    window->state().PastedPhotoCount = 2;
    Document* doc = window->CreateDocument(DocumentSource::FromClipboard());
    QVERIFY(doc);
    QCOMPARE(doc->model().origin(), PhotoOrigin::Clipboard);
    QVERIFY(!doc->model().photoFromFile());
    const QString expected = ws->path(QStringLiteral("Temp/2.JPG"));
    QCOMPARE(doc->model().photoFile(), expected);
    QCOMPARE(window->state().PhotoFileName, expected);
    QVERIFY(QFile::exists(expected));
    // The pasted picture is saved whole, at 40 x 30, before the document uses it.
    QCOMPARE(QImage(expected).size(), QSize(40, 30));
    QVERIFY(doc->hairstyleOverlay->isHidden());
    QVERIFY(doc->StartsNormalSize());
}

void DocumentTest::fromClipboardWithoutPicture() {
    QGuiApplication::clipboard()->setText(QStringLiteral("only text"));
    QVERIFY(!window->CreateDocument(DocumentSource::FromClipboard()));
    // Text without an image gives exactly one information message. It is not an error, and no
    // document or temp file is made.
    QCOMPARE(dialogs->informations, QStringList{QStringLiteral("There is no bitmap in the clipboard.")});
    QVERIFY(window->documents().isEmpty());
    // An empty Temp folder shows that nothing was written before the missing picture was noticed.
    QVERIFY(QDir(ws->path(QStringLiteral("Temp"))).isEmpty());
}

void DocumentTest::nextHairstyle_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("expectedNumber");
    QTest::addColumn<int>("expectedWidth");
    // Hairstyle n is (100 + n) x (80 + n); 2 is 102 wide, 1 is 101 wide.
    QTest::newRow("1 -> 2 at 1.0") << 1 << 1.0 << 2 << 102;
    // Style 3 is the last of the three, so the next one wraps round to 1.
    QTest::newRow("last wraps to 1") << 3 << 1.0 << 1 << 101;
    // With 1.5 x 101 = 151.5 and 0.5 x 101 = 50.5, both halves round to the even neighbour, giving
    // 152 and 50.
    QTest::newRow("1.5 x 101 rounds to even 152") << 3 << 1.5 << 1 << 152;
    QTest::newRow("0.5 x 101 rounds to even 50") << 3 << 0.5 << 1 << 50;
}

// The first document is set to show style shown with its overlay at (24, 40). The command then
// opens a second document, and the test checks that it advances the number and carries over
// position and scaled width.
void DocumentTest::nextHairstyle() {
    QFETCH(int, shown);
    QFETCH(double, scale);
    QFETCH(int, expectedNumber);
    QFETCH(int, expectedWidth);
    const QString photo = ws->addPhoto(QStringLiteral("p.png"), 300, 400, Qt::gray);
    Document* first = openFile(photo);
    QVERIFY(first);
    // Only the style number is changed; the photo stays the same, so both documents name p.png.
    first->model().setStyleNumber(shown);
    first->hairstyleOverlay->move(24, 40);

    WorkingState& s = window->state();
    // Both scales are set, but only the width is checked; it follows StyleScaleX times the next
    // hairstyle's natural width.
    s.StyleScaleX = s.StyleScaleY = scale;
    window->command(CommandId::NextHairstyle)->trigger();
    Document* next = window->activeDocument();
    QVERIFY(next && next != first);
    QCOMPARE(next->model().origin(), PhotoOrigin::NextHairstyle);
    QCOMPARE(next->model().styleNumber(), expectedNumber);
    QCOMPARE(next->windowTitle(),
             QStringLiteral("%1 - S4: Short and Light \u2014 p.png").arg(expectedNumber));
    QCOMPARE(next->hairstyleOverlay->pos(), QPoint(24, 40));
    QCOMPARE(next->hairstyleOverlay->width(), expectedWidth);
    QVERIFY(!next->hairstyleOverlay->isHidden());
    // The new document is sized from the first document's photo view, plus 2 pixels each way, not
    // from the photo itself.
    QCOMPARE(next->size(), first->photoView->size() + QSize(2, 2));
    QCOMPARE(next->lbLeft, 24);
    QCOMPARE(next->lbTop, 40);
}

void DocumentTest::nextHairstyleWhenPhotoDeleted() {
    const QString photo = ws->addPhoto(QStringLiteral("gone.png"), 30, 40, Qt::gray);
    Document* first = openFile(photo);
    QVERIFY(first);
    // The file goes only after the first document has opened, so the failure comes from the
    // next-hairstyle command reopening it.
    QFile::remove(photo);
    window->command(CommandId::NextHairstyle)->trigger();
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY(dialogs->errors.at(0).contains(QStringLiteral("gone.png")));
    // The count stays at one: the failed command adds no document and leaves the first open.
    QCOMPARE(window->documents().size(), 1);
}

void DocumentTest::badPhotos_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // A valid 4 x 4 PNG is reused under wrong names and in cut form. Each row's reason is a word
    // that the error message must contain.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "png");
    }
    QTest::newRow("unknown extension") << "photo.xyz" << png << "extension";
    // The bytes form a valid PNG, so only the .tga name can be the cause of refusal.
    QTest::newRow("decoder nobody asked for") << "photo.tga" << png << "extension";
    QTest::newRow("PNG named .jpg") << "photo.jpg" << png << "not a JPEG";
    QTest::newRow("text named .png") << "notes.png" << QByteArray("hello") << "not a PNG";
    QTest::newRow("zero bytes") << "empty.jpg" << QByteArray() << "empty";
    // The first half of the bytes keeps a correct PNG signature but cuts the data short.
    QTest::newRow("damaged PNG") << "cut.png" << png.left(png.size() / 2) << "damaged";
}

void DocumentTest::badPhotos() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // The file is written under Photos with the row's name, because the error must quote that
    // name.
    const QString path = ws->path(QStringLiteral("Photos/") + name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(!openFile(path));
    QCOMPARE(dialogs->errors.size(), 1);
    // QVERIFY2 prints the actual message when the word is missing, which shows what reason was
    // given instead.
    QVERIFY2(dialogs->errors.at(0).contains(name), qPrintable(dialogs->errors.at(0)));
    QVERIFY2(dialogs->errors.at(0).contains(reason), qPrintable(dialogs->errors.at(0)));
    QVERIFY(window->documents().isEmpty());
}

void DocumentTest::truncatedJpegIsReported() {
    // Noise, so that the scan data and not the headers make up most of the file.
    QImage image(256, 256, QImage::Format_RGB32);
    // A fixed-seed linear congruential sequence gives the same noise every run. seed >> 8 leaves
    // 24 bits, used as the RGB value.
    quint32 seed = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, seed >> 8);
        }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg");
    const QString path = ws->path(QStringLiteral("Photos/cut.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the first two thirds of the encoded data reach the file, so the cut falls inside the
    // scan data.
    file.write(jpeg.left(jpeg.size() * 2 / 3));
    file.close();
    // The intact bytes pass the completeness check, so the refusal below comes from the truncation
    // and not from the encoder's output.
    QVERIFY(Pictures::JpegDataIsComplete(jpeg));
    QVERIFY(!openFile(path));
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY(dialogs->errors.at(0).contains(QStringLiteral("damaged or incomplete")));
}

void DocumentTest::tooLargePhotoIsRefused() {
    // A tiny file whose header claims 20000 x 20000 pixels.
    QImage image(20000, 1, QImage::Format_Mono);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.fill(0);
        image.save(&buffer, "png");
    }
    // Patch the height in the PNG header (IHDR) to 20000.
    const int heightAt = 8 + 8 + 4;
    bytes[heightAt] = 0;
    bytes[heightAt + 1] = 0;
    bytes[heightAt + 2] = char(20000 >> 8);
    bytes[heightAt + 3] = char(20000 & 0xFF);
    // The chunk's CRC covers its 4 type bytes and 13 data bytes, starting at 12. Without
    // re-signing, the file would fail as damaged rather than as too large.
    const quint32 crc = crc32(bytes.mid(12, 17)); // chunk type and data
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char(crc >> (24 - 8 * i));
    const QString path = ws->path(QStringLiteral("Photos/huge.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QVERIFY(!openFile(path));
    QCOMPARE(dialogs->errors.size(), 1);
    QVERIFY2(dialogs->errors.at(0).contains(QStringLiteral("too large")), qPrintable(dialogs->errors.at(0)));
}

void DocumentTest::phonePhotoIsUpright() {
    QImage landscape(80, 40, QImage::Format_RGB32);
    landscape.fill(Qt::white);
    const QString path = ws->path(QStringLiteral("Photos/phone.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpegWithOrientation6(landscape));
    file.close();
    Document* doc = openFile(path);
    QVERIFY(doc);
    // The 80 x 40 picture is tagged orientation 6, so it must come out turned, at 40 x 80.
    QCOMPARE(doc->photoView->photo().size(), QSize(40, 80));
}

void DocumentTest::largePhotoIsHeldFitted_data() {
    QTest::addColumn<QString>("source");
    QTest::newRow("jpeg") << QStringLiteral("jpg");
    QTest::newRow("jpeg taken turned") << QStringLiteral("turned");
    QTest::newRow("png") << QStringLiteral("png");
    QTest::newRow("clipboard") << QStringLiteral("clipboard");
}

// A photo larger than any screen shows is worked on fitted into what one can
// show; its file keeps it whole, and the document still names that file.
void DocumentTest::largePhotoIsHeldFitted() {
    QFETCH(QString, source);
    const QSize box = PhotoView::LargestPhotoSize();
    // The test picture is a quarter wider than the largest shown size and half as high. If the box
    // were 1000 x 800, the picture would be 1250 x 400.
    const QSize large(box.width() + box.width() / 4, box.height() / 2);
    QImage picture(large, QImage::Format_RGB32);
    picture.fill(QColor(30, 60, 90));
    // The turned row writes the same picture with orientation 6. After turning it is taller than
    // wide, which tests fitting on the other axis.
    const bool turned = source == QLatin1String("turned");
    Document* doc = nullptr;
    if (source == QLatin1String("clipboard")) {
        QGuiApplication::clipboard()->setImage(picture);
        doc = window->CreateDocument(DocumentSource::FromClipboard());
        QVERIFY(doc);
        // For a paste, the temp file keeps the full size even though the document works on the
        // fitted copy.
        QCOMPARE(QImage(doc->model().photoFile()).size(), large);
    } else {
        const QString path = ws->path(QStringLiteral("Photos/large.") +
                                      (source == QLatin1String("png") ? source : QStringLiteral("jpg")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (turned) {
            file.write(jpegWithOrientation6(picture));
        } else {
            QVERIFY(picture.save(&file, source == QLatin1String("png") ? "png" : "jpeg"));
        }
        file.close();
        doc = openFile(path);
        QVERIFY(doc);
        QCOMPARE(doc->model().photoFile(), path);
    }
    // Continuing the example, 1250 x 400 fits to 1000 x 320. Turned, it becomes 400 x 1250 and
    // fits to 256 x 800.
    const QSize fitted = (turned ? large.transposed() : large).scaled(box, Qt::KeepAspectRatio);
    QCOMPARE(doc->photoView->photo().size(), fitted);
    // The undo copy is held fitted too, so undo never brings back the full-size picture.
    QCOMPARE(doc->UndoPhoto.size(), fitted);
    const QColor middle = doc->photoView->photo().pixelColor(fitted.width() / 2, fitted.height() / 2);
    // JPEG encoding shifts colours slightly, so a tolerance of 3 is allowed. The middle pixel
    // shows the picture was scaled and not cropped or garbled.
    QVERIFY2(qAbs(middle.blue() - 90) <= 3 && qAbs(middle.red() - 30) <= 3, qPrintable(middle.name()));
}

void DocumentTest::otherColourSpaceBecomesSrgb() {
    QImage wide(8, 8, QImage::Format_RGB32);
    wide.fill(QColor(100, 150, 200));
    wide.setColorSpace(QColorSpace::AdobeRgb);
    const QString path = ws->path(QStringLiteral("Photos/adobe.png"));
    // QImage::save writes the AdobeRgb colour space into the PNG, so the reader sees a non-sRGB
    // file.
    QVERIFY(wide.save(path));
    Document* doc = openFile(path);
    QVERIFY(doc);
    const QColor shown = doc->photoView->photo().pixelColor(4, 4);
    const QColor expected = wide.convertedToColorSpace(QColorSpace::SRgb).pixelColor(4, 4);
    // If the pixel differs from the stored values, a conversion took place; the comparison below
    // checks it matches Qt's own sRGB conversion to within 1.
    QVERIFY(shown != QColor(100, 150, 200));
    QVERIFY2(std::abs(shown.red() - expected.red()) <= 1 && std::abs(shown.green() - expected.green()) <= 1 &&
                 std::abs(shown.blue() - expected.blue()) <= 1,
             qPrintable(shown.name()));
}

void DocumentTest::missingFirstHairstyle() {
    // Only hairstyle 1 is removed, and a new document opens on style 1.
    QFile::remove(ws->path(QStringLiteral("Styles4/Short and Light/1.GIF")));
    Document* doc = openFile(ws->addPhoto(QStringLiteral("p.png"), 30, 40, Qt::gray));
    QVERIFY(doc);
    // A missing hairstyle is not an error: the document opens with a zero size, a hidden overlay
    // and no picture in ImageAux2.
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(doc->lbW, 0);
    QCOMPARE(doc->lbH, 0);
    QVERIFY(doc->hairstyleOverlay->isHidden());
    QVERIFY(doc->ImageAux2.isNull());
}

void DocumentTest::snapshotShowsStretchedTransparentOverlay() {
    Document* doc = openFile(ws->addPhoto(QStringLiteral("blue.png"), 243, 315, QColor(0, 0, 255)));
    QVERIFY(doc);
    // A hairstyle of solid red on white, stretched to twice its size.
    QImage hair(20, 10, QImage::Format_RGB32);
    hair.fill(Qt::white);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            hair.setPixel(x, y, qRgb(255, 0, 0));
    doc->hairstyleOverlay->setPicture(hair);
    // The 20 x 10 picture is stretched to 40 x 20 at (10, 20). Its red rows 0 to 4 cover screen
    // rows 20 to 29, and its white rows cover 30 to 39.
    doc->hairstyleOverlay->setGeometry(10, 20, 40, 20);
    doc->hairstyleOverlay->show();
    const QImage shot = doc->WindowSnapshot();
    QCOMPARE(shot.size(), doc->size());
    QCOMPARE(shot.format(), QImage::Format_BGR888);
    // The points are relative to the photo view, since the snapshot also includes the document's
    // border.
    const QPoint origin = doc->photoView->geometry().topLeft();
    auto at = [&](int x, int y) {
        return shot.pixelColor(origin + QPoint(x, y));
    };
    QCOMPARE(at(30, 24), QColor(255, 0, 0)); // the red upper half, stretched
    QCOMPARE(at(30, 35), QColor(0, 0, 255)); // the white lower half is transparent
    QCOMPARE(at(5, 5), QColor(0, 0, 255));   // outside the overlay
    QCOMPARE(at(45, 24), QColor(255, 0, 0)); // stretched beyond its natural 20 pixels
    QCOMPARE(at(55, 24), QColor(0, 0, 255)); // but not beyond its bounds
}

void DocumentTest::snapshotEdges_data() {
    QTest::addColumn<bool>("smooth");
    QTest::newRow("plain edges") << false;
    QTest::newRow("smooth edges") << true;
}

// Dark hair with a light fringe toward its white background, at natural size.
// Plain edges compose exactly as the colour key says: the photo where the
// hairstyle is white, the hairstyle everywhere else, fringe and all. Smooth
// edges keep the inside and lose the light fringe.
void DocumentTest::snapshotEdges() {
    QFETCH(bool, smooth);
    const QColor photo(30, 140, 60);
    Document* doc = openFile(ws->addPhoto(QStringLiteral("green.png"), 243, 315, photo));
    QVERIFY(doc);
    const QColor dark(40, 30, 20);
    const QColor fringe(200, 195, 190);
    QImage hair(40, 30, QImage::Format_RGB32);
    hair.fill(Qt::white);
    // A 30 x 20 block at (5, 5) is filled with dark pixels; its one-pixel outer ring is light, at
    // x 5 or 34 and at y 5 or 24.
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 35; ++x) {
            const bool edge = x == 5 || x == 34 || y == 5 || y == 24;
            hair.setPixelColor(x, y, edge ? fringe : dark);
        }
    doc->hairstyleOverlay->setSmoothEdges(smooth);
    doc->hairstyleOverlay->setPicture(hair);
    doc->hairstyleOverlay->setGeometry(12, 16, 40, 30);
    // The overlay is set up and shown, then hidden, for a snapshot of the bare photo. Plain edges
    // are compared against it pixel by pixel.
    doc->hairstyleOverlay->show();
    doc->hairstyleOverlay->hide();
    const QImage bare = doc->WindowSnapshot();
    doc->hairstyleOverlay->show();
    const QImage shot = doc->WindowSnapshot();
    const QPoint origin = doc->photoView->geometry().topLeft() + QPoint(12, 16);

    if (!smooth) {
        // Every non-white hairstyle pixel, fringe included, is copied over the bare snapshot, so
        // plain edges must match it exactly.
        QImage expected = bare;
        for (int y = 0; y < hair.height(); ++y)
            for (int x = 0; x < hair.width(); ++x)
                if (hair.pixel(x, y) != qRgb(255, 255, 255))
                    expected.setPixelColor(origin + QPoint(x, y), hair.pixelColor(x, y));
        QCOMPARE(shot, expected);
        return;
    }
    QCOMPARE(shot.pixelColor(origin + QPoint(20, 15)), dark);    // inside
    QCOMPARE(shot.pixelColor(origin + QPoint(1, 1)), photo);     // background
    const QColor edge = shot.pixelColor(origin + QPoint(5, 15)); // the fringe, over the photo
    // The fringe (200, 195, 190) must not show. Limits under 100, 150 and 100 leave room for the
    // photo's green 140 and the dark hair.
    QVERIFY2(edge.red() < 100 && edge.green() < 150 && edge.blue() < 100, qPrintable(edge.name()));
}

void DocumentTest::zoomKeysStepByOne() {
    Document* doc = openFile(ws->addPhoto(QStringLiteral("z.png"), 241, 313, Qt::gray));
    QVERIFY(doc);
    QCOMPARE(doc->photoView->zoom(), 100.0);
    // Ctrl+F9 raises the zoom by one, and Ctrl+F8 lowers it by one.
    QTest::keyClick(doc, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(doc->photoView->zoom(), 101.0);
    QTest::keyClick(doc, Qt::Key_F8, Qt::ControlModifier);
    QTest::keyClick(doc, Qt::Key_F8, Qt::ControlModifier);
    QCOMPARE(doc->photoView->zoom(), 99.0);
    doc->photoView->setZoom(1.0);
    // At 1 the step down would reach 0, so the zoom stays at 1.
    QTest::keyClick(doc, Qt::Key_F8, Qt::ControlModifier); // would reach 0: ignored
    QCOMPARE(doc->photoView->zoom(), 1.0);
}

// QTEST_MAIN creates the application object that the clipboard, widgets and key clicks need, then
// runs every private slot as a test.
QTEST_MAIN(DocumentTest)
#include "tst_document.moc"
