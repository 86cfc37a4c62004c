// Writing pictures: the format follows the extension, a failed save leaves the
// folder as it was, and a numbered gallery picture never replaces a file.
#include "collections/GalleryStore.h"
#include "components/pictures/GifWriter.h"
#include "components/pictures/PictureReader.h"
#include "components/pictures/PictureSaving.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A picture whose encodings are some kilobytes, whatever the format.
QImage noisyPicture(int width, int height) {
    // A fixed seed makes every run produce the same pixels, and each byte comes from the top bits
    // of the running seed, so the picture has little for an encoder to compress and its files stay
    // kilobytes in size.
    QImage image(width, height, QImage::Format_BGR888);
    quint32 seed = 7;
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            p[x] = uchar(seed >> 24);
        }
    }
    return image;
}

// Encodes into memory rather than a file, so rows can prepare exact file contents without touching
// the folder under test.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QStringList folderEntries(const QString& folder) {
    // Hidden entries are listed so that dot-named partial files left by a save are caught, and
    // sorting by name lets the result be compared directly with a sorted list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class Saving : public QObject {
    Q_OBJECT
private slots:
    void formatFollowsExtension_data();
    void formatFollowsExtension();
    void extensionWithoutWriter_data();
    void extensionWithoutWriter();
    void failedSaveLeavesFolderAsItWas_data();
    void failedSaveLeavesFolderAsItWas();
    void offeredFormatsReadBackWhole_data();
    void offeredFormatsReadBackWhole();
    void formatLimitIsRefused_data();
    void formatLimitIsRefused();
    void fileThatReadsBackOtherwiseIsNotKept_data();
    void fileThatReadsBackOtherwiseIsNotKept();
    void fileSizeLimitFailsTheSave();
    void stalePartialFilesGo_data();
    void stalePartialFilesGo();
    void replacingWritesWholeFile();
    void renameNeverReplaces();
    void writeNewNeverReplaces();
    void writeNewFailureLeavesNothing();
    void galleryNumbering_data();
    void galleryNumbering();
    void nameTakenMeanwhileIsPassedOver();
};

void Saving::formatFollowsExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("jpg") << "a.jpg";
    QTest::newRow("jpeg, upper case") << "a.JPEG";
    QTest::newRow("png") << "a.png";
    QTest::newRow("bmp") << "a.BMP";
    QTest::newRow("tif") << "a.tif";
    QTest::newRow("tiff") << "a.tiff";
    QTest::newRow("gif") << "a.gif";
}

// Each row saves under one extension and must then load through the program's own reader at the
// same size, leaving just that one file in the folder.
void Saving::formatFollowsExtension() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QImage picture = noisyPicture(64, 48);
    QString error;
    QVERIFY2(PictureSaving::SavePicture(picture, path, 80, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    // What the program's own reader accepts: content and extension name the same format.
    QVERIFY(Pictures::IsListablePicture(path));
    const auto loaded = Pictures::LoadPhoto(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QCOMPARE(loaded.image.size(), picture.size());
    QCOMPARE(folderEntries(dir.path()), QStringList{name});
}

void Saving::extensionWithoutWriter_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"a.pcx", "a.wmf", "a.emf", "a.avi", "no-extension", "a.txt"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Every one of these names must be refused, with the path in the message and no file created,
// including a name with no extension at all.
void Saving::extensionWithoutWriter() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY(!PictureSaving::SavePicture(noisyPicture(8, 8), path, 80, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(folderEntries(dir.path()).isEmpty());
}

void Saving::failedSaveLeavesFolderAsItWas_data() {
    QTest::addColumn<QString>("target");     // relative to the folder
    QTest::addColumn<qint64>("sizeLimit");   // 0: none
    QTest::addColumn<QString>("reasonPart"); // a word of the reason shown
    QTest::newRow("disk full over an earlier file") << "earlier.png" << qint64(2000) << "";
    QTest::newRow("disk full, new name") << "new.png" << qint64(2000) << "";
    QTest::newRow("path through a regular file") << "earlier.png/x.png" << qint64(0) << "directory";
    QTest::newRow("folder missing") << "missing/x.png" << qint64(0) << "No such file";
    QTest::newRow("unknown extension over an earlier file") << "earlier.pcx" << qint64(0) << ".pcx";
}

// Two earlier files are written first, so that rows targeting them can show that a failed save
// keeps their bytes intact.
void Saving::failedSaveLeavesFolderAsItWas() {
    QFETCH(QString, target);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, reasonPart);
    QTemporaryDir dir;
    const QByteArray earlier = "an earlier picture the user keeps";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("earlier.png")), earlier));
    // Gives the unknown-extension row an existing file to fail over.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("earlier.pcx")), earlier));
    const QStringList before = folderEntries(dir.path());
    const QString path = dir.filePath(target);
    // With a 2000-byte limit, this picture cannot be written in full under either the existing
    // name or a new one.
    const QImage picture = noisyPicture(200, 200); // about 120 kB as PNG: beyond the limit
    QString error;
    bool saved;
    {
        // The limit is optional per row and is held in this block only, so it is destroyed before
        // the folder is checked.
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit = std::make_unique<FileSizeLimit>(rlim_t(sizeLimit));
        saved = PictureSaving::SavePicture(picture, path, 80, &error);
    }
    QVERIFY(!saved);
    // The message must name the target in native separators, whichever way the save failed.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(error.contains(reasonPart), qPrintable(error));
    QCOMPARE(folderEntries(dir.path()), before); // no temporary file left, nothing new
    // Comparing the bytes, not just the names, shows the earlier file was never truncated or
    // replaced.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("earlier.png"))), earlier);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("earlier.pcx"))), earlier);
}

void Saving::offeredFormatsReadBackWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");
    // Every format the save dialog offers for pictures of these sizes, by every extension.
    for (const QSize size : {QSize(243, 315), QSize(64, 48), QSize(256, 256), QSize(300, 20)}) {
        // The test fails at once if the dialog offers no format beyond the first entry, which is
        // skipped below.
        const QStringList filters = PictureSaving::SaveDialogFilters(size);
        QVERIFY(filters.size() > 1);
        for (const QString& filter : filters.mid(1)) {
            // Takes the text between the last '(' and the closing character; for a filter ending
            // in "(*.tif *.tiff)" this gives "*.tif" and "*.tiff", and dropping the star below
            // yields "picture.tif" and "picture.tiff".
            const QString patterns = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
            for (const QString& pattern : patterns.split(QLatin1Char(' ')))
                QTest::addRow("%dx%d %s", size.width(), size.height(), qPrintable(pattern))
                    << size << QStringLiteral("picture") + pattern.mid(1);
        }
    }
}

// Sizes include the window's 243 x 315, an odd width and a very wide strip, so every offered
// extension is written and read back at each of them.
void Saving::offeredFormatsReadBackWhole() {
    QFETCH(QSize, size);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const QImage picture = noisyPicture(size.width(), size.height());
    QString error;
    QVERIFY2(PictureSaving::SavePicture(picture, path, 80, &error), qPrintable(error));
    const Pictures::LoadResult back = Pictures::LoadPhoto(path); // content and extension agree, too
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.image.size(), size);
    const auto format = Pictures::FormatForExtension(path);
    // JPEG is lossy, so only its size is checked and the pixel comparison is skipped.
    if (format == Pictures::Format::Jpeg)
        return;
    // GIF keeps at most 256 colours, so the read-back is compared with the same reduction applied
    // to the source rather than with the source itself.
    const QImage expected = format == Pictures::Format::Gif ? ReduceTo256Colours(picture) : picture;
    // The source is BGR888 already; the conversion puts both sides in one format so that QCOMPARE
    // looks at pixels rather than formats.
    QCOMPARE(back.image, expected.convertToFormat(QImage::Format_BGR888));
}

void Saving::formatLimitIsRefused_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");
    // 257 in one dimension is the smallest size over the 256 limit, checked in each direction and
    // with an upper-case extension.
    QTest::newRow("ICO, the window's size") << QSize(243, 315) << "a.ico";
    QTest::newRow("CUR, the window's size") << QSize(243, 315) << "a.cur";
    QTest::newRow("ICO, one pixel too wide") << QSize(257, 10) << "a.ico";
    QTest::newRow("CUR, one pixel too high") << QSize(10, 257) << "a.CUR";
}

void Saving::formatLimitIsRefused() {
    QFETCH(QSize, size);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY(!PictureSaving::SavePicture(noisyPicture(size.width(), size.height()), path, 80, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The message must state the limit and the picture's own size, for example "257 x 10" for the
    // third row.
    QVERIFY2(error.contains(QStringLiteral("at most 256 x 256 pixels")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())),
             qPrintable(error));
    QVERIFY(folderEntries(dir.path()).isEmpty());
    // A format that cannot hold this size must not be offered in the save dialog either, so no
    // filter may contain the suffix.
    for (const QString& filter : PictureSaving::SaveDialogFilters(size))
        QVERIFY2(!filter.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive), qPrintable(filter));
}

void Saving::fileThatReadsBackOtherwiseIsNotKept_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // written for the picture below
    QTest::addColumn<bool>("gallery");     // stored as a new numbered picture, else replacing
    QTest::addColumn<QString>("reason");   // empty: kept
    // The same picture the test function builds, so each row's bytes are judged against the
    // picture they should encode.
    const QImage picture = noisyPicture(243, 315);
    // A copy that differs from the picture in one pixel only, to see whether the read-back
    // comparison catches a single changed value.
    QImage onePixel = picture.copy();
    onePixel.setPixel(100, 100, qRgb(1, 2, 3));
    const QByteArray png = encoded(picture, "png");
    for (bool gallery : {false, true}) {
        const char* how = gallery ? "new" : "replacing";
        const QString jpg = gallery ? QStringLiteral("2.jpg") : QStringLiteral("earlier.jpg");
        const QString pngName = gallery ? QStringLiteral("2.png") : QStringLiteral("earlier.png");
        // Fitting 243 x 315 inside 256 keeps the ratio at about 197 x 256, so the message is
        // expected to name the size that came back.
        QTest::addRow("%s: shrunk as the icon writer did", how)
            << pngName << encoded(picture.scaled(197, 256), "png") << gallery << "197 x 256";
        QTest::addRow("%s: one pixel differs, lossless", how)
            << pngName << encoded(onePixel, "png") << gallery << "other pixels";
        // The reason is empty, so this file is kept: a one-pixel change is accepted for JPEG,
        // where the read-back is not compared pixel by pixel.
        QTest::addRow("%s: one pixel differs, JPEG", how)
            << jpg << encoded(onePixel, "jpeg") << gallery << "";
        // Half of a valid PNG must be reported as damaged rather than kept.
        QTest::addRow("%s: cut short", how) << pngName << png.left(png.size() / 2) << gallery << "damaged";
        // Valid PNG bytes under a .jpg name must be refused because content and extension
        // disagree.
        QTest::addRow("%s: content of another format", how) << jpg << png << gallery << "not a JPEG";
        QTest::addRow("%s: as it should be", how) << pngName << png << gallery << "";
    }
}

// Each row writes its bytes through both ways of saving, and either the file is kept with exactly
// those bytes or the folder is left as it was.
void Saving::fileThatReadsBackOtherwiseIsNotKept() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, gallery);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QImage picture = noisyPicture(243, 315);
    const QByteArray earlier = "an earlier picture the user keeps";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("earlier.png")), earlier));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("earlier.jpg")), earlier));
    const QStringList before = folderEntries(dir.path());
    const QString path = dir.filePath(name);
    QString error;
    // WriteNew reports one of several results, so only Created counts as kept; WriteReplacing
    // returns a plain success flag.
    const bool kept = gallery ? PictureSaving::WriteNew(bytes, path, &error, picture) ==
                                    PictureSaving::CreateResult::Created
                              : PictureSaving::WriteReplacing(bytes, path, &error, picture);
    // A row with no reason must be kept, and a row with a reason must be refused.
    QCOMPARE(kept, reason.isEmpty());
    if (kept) {
        QCOMPARE(readAll(path), bytes);
        return;
    }
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // A refused file must leave no trace, not even a temporary one, beside the earlier files.
    QCOMPARE(folderEntries(dir.path()), before); // nothing new, no temporary file
    QCOMPARE(readAll(dir.filePath(QStringLiteral("earlier.png"))), earlier);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("earlier.jpg"))), earlier);
}

void Saving::fileSizeLimitFailsTheSave() {
    // In a process of its own with the program's signal setting: past the limit
    // the write fails, where the process used to be killed by SIGXFSZ.
    QTemporaryDir dir;
    QProcess helper;
    // The helper program is started with the temporary folder as its only argument, so the save
    // and the size limit happen in a separate process.
    helper.start(QStringLiteral(SAVE_UNDER_SIZE_LIMIT), {dir.path()});
    // Waits up to 60 seconds, and a normal exit shows the process was not killed by a signal.
    QVERIFY(helper.waitForFinished(60'000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromLocal8Bit(helper.readAllStandardOutput());
    // The helper must finish with exit code 3, and its output must name 1.jpg and give the
    // system's text for EFBIG.
    QCOMPARE(helper.exitCode(), 3);
    QVERIFY2(output.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("1.jpg")))),
             qPrintable(output));
    QVERIFY2(output.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(output));
    // The helper's failed save must leave the folder empty, with no numbered file and no partial
    // file.
    QVERIFY(folderEntries(dir.path()).isEmpty()); // no hidden partial file either
}

void Saving::stalePartialFilesGo_data() {
    QTest::addColumn<bool>("gallery"); // a new numbered picture, else replacing
    QTest::newRow("Add to Gallery") << true;
    QTest::newRow("Save As") << false;
}

// The same set of leftover files is checked for both kinds of save.
void Saving::stalePartialFilesGo() {
    QFETCH(bool, gallery);
    QTemporaryDir dir;
    // Left by a save that was killed, held by a save under way, and not ours.
    const QString stale = QStringLiteral(".3.jpg.0badc0de.part");
    const QString inUse = QStringLiteral(".4.jpg.1234abcd.part");
    // Each of these differs in form from the two partial names above, lacking the leading dot, the
    // middle part or the lower-case letters, so none may be removed.
    const QStringList others{QStringLiteral(".keep"), QStringLiteral(".notes.part"),
                             QStringLiteral("5.jpg.0badc0de.part"), QStringLiteral(".6.jpg.0BADC0DE.part")};
    for (const QString& name : QStringList{stale, inUse} + others)
        QVERIFY(writeFile(dir.filePath(name), "partial"));
    // An exclusive non-blocking flock held by this process marks the file as in use by another
    // save while the save below runs.
    const int held = ::open(QFile::encodeName(dir.filePath(inUse)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    const QImage picture = noisyPicture(40, 30);
    QString error;
    QString written;
    if (gallery) {
        written = GalleryStore::StorePicture(picture, dir.path(), 0, &error);
    } else {
        written = dir.filePath(QStringLiteral("saved.png"));
        QVERIFY(PictureSaving::SavePicture(picture, written, 80, &error));
    }
    ::close(held);
    QVERIFY2(!written.isEmpty(), qPrintable(error));
    // Only the stale file may go: the held one, the new picture and every other file must remain.
    QStringList expected = QStringList{inUse, QFileInfo(written).fileName()} + others;
    expected.sort();
    QCOMPARE(folderEntries(dir.path()), expected);
}

void Saving::replacingWritesWholeFile() {
    // Larger than any single buffered write, so that the loop over short writes runs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    QVERIFY(writeFile(path, "old"));
    // 1500 x 1000 at three bytes a pixel is about 4.5 MB of pixel data, and the old three-byte
    // file must be replaced by the whole encoding.
    const QImage picture = noisyPicture(1500, 1000);
    QString error;
    QVERIFY2(PictureSaving::SavePicture(picture, path, 80, &error), qPrintable(error));
    const QImage back(path);
    // Reading back through QImage directly and converting to BGR888 compares every pixel with the
    // source.
    QCOMPARE(back.convertToFormat(QImage::Format_BGR888), picture);
    // After the replacement only the one file remains, with no partial file beside it.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("big.bmp")});
}

void Saving::renameNeverReplaces() {
    // QFile::rename is documented not to replace; the gallery relies on the same rule.
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("from")), to = dir.filePath(QStringLiteral("to"));
    QVERIFY(writeFile(from, "new"));
    QVERIFY(writeFile(to, "existing"));
    QFile file(from);
    QVERIFY(!file.rename(to));
    // Both files must keep their contents, so a refused rename neither overwrites the target nor
    // loses the source.
    QCOMPARE(readAll(to), QByteArray("existing"));
    QCOMPARE(readAll(from), QByteArray("new"));
}

void Saving::writeNewNeverReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("4.jpg"));
    QVERIFY(writeFile(path, "existing"));
    QString error;
    // An existing name yields NameTaken, not Failed, and leaves the file and the folder as they
    // were.
    QCOMPARE(PictureSaving::WriteNew("new", path, &error), PictureSaving::CreateResult::NameTaken);
    QCOMPARE(readAll(path), QByteArray("existing"));
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("4.jpg")});

    const QString fresh = dir.filePath(QStringLiteral("5.jpg"));
    // The same call with a free name creates the file with exactly the given bytes.
    QCOMPARE(PictureSaving::WriteNew("new", fresh, &error), PictureSaving::CreateResult::Created);
    QCOMPARE(readAll(fresh), QByteArray("new"));
    QCOMPARE(folderEntries(dir.path()), (QStringList{QStringLiteral("4.jpg"), QStringLiteral("5.jpg")}));
}

void Saving::writeNewFailureLeavesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1.jpg"));
    QString error;
    PictureSaving::CreateResult result;
    {
        // 100,000 bytes under a 1000-byte limit cannot be written in full; the limit lives in this
        // block only.
        FileSizeLimit limit(1000);
        result = PictureSaving::WriteNew(QByteArray(100'000, 'x'), path, &error);
    }
    // A write cut short by the limit must be reported as Failed, naming the path, with nothing
    // left behind.
    QCOMPARE(result, PictureSaving::CreateResult::Failed);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(folderEntries(dir.path()).isEmpty());
}

void Saving::galleryNumbering_data() {
    QTest::addColumn<QStringList>("pictures"); // JPEG files in the folder
    QTest::addColumn<QStringList>("others");   // other files (not listed as pictures)
    QTest::addColumn<QString>("expected");
    // Rows trace the next number: with 2.jpg and 3.jpg left of three the answer is 4.jpg, while
    // with 1.jpg and 2.jpg left it is 3.jpg.
    QTest::newRow("empty") << QStringList{} << QStringList{} << "1.jpg";
    QTest::newRow("three pictures") << QStringList{"1.jpg", "2.jpg", "3.jpg"} << QStringList{} << "4.jpg";
    QTest::newRow("1.jpg deleted of three") << QStringList{"2.jpg", "3.jpg"} << QStringList{} << "4.jpg";
    QTest::newRow("3.jpg deleted of three") << QStringList{"1.jpg", "2.jpg"} << QStringList{} << "3.jpg";
    QTest::newRow("names without numbers")
        << QStringList{"anna.jpg", "bia.jpg", "carla.jpg"} << QStringList{} << "4.jpg";
    QTest::newRow("10 listed before 2") << QStringList{"10.jpg", "2.jpg"} << QStringList{} << "11.jpg";
    QTest::newRow("upper-case extension") << QStringList{"7.JPG"} << QStringList{} << "8.jpg";
    // The text file 3.jpg is not counted as a picture but still holds the name, so numbering moves
    // on to 4.jpg.
    QTest::newRow("text file under the next name")
        << QStringList{"1.jpg", "2.jpg"} << QStringList{"3.jpg"} << "4.jpg";
    QTest::newRow("folder under the next name") << QStringList{"1.jpg"} << QStringList{"2.jpg/"} << "3.jpg";
    QTest::newRow("other extensions do not count")
        << QStringList{"1.jpg"} << QStringList{"9.png", "8.jpg.bak"} << "2.jpg";
}

void Saving::galleryNumbering() {
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, others);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QMap<QString, QByteArray> before;
    for (const QString& name : pictures) {
        QString error;
        // Pictures are real JPEGs written by the program, so that they count as pictures of the
        // folder.
        QVERIFY(PictureSaving::SavePicture(noisyPicture(4, 4), dir.filePath(name), 80, &error));
        before.insert(name, readAll(dir.filePath(name)));
    }
    for (const QString& name : others) {
        if (name.endsWith(QLatin1Char('/'))) {
            // A trailing slash in a row marks a folder rather than a file; folders have no
            // contents to compare afterwards.
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        } else {
            QVERIFY(writeFile(dir.filePath(name), "not a picture"));
            before.insert(name, "not a picture");
        }
    }
    QString error;
    // Only the listed pictures are counted in the number passed to FirstCandidate, so other files
    // and folders affect the outcome only by holding names.
    const QString stored = GalleryStore::StoreNumbered(
        "new", dir.path(), GalleryStore::FirstCandidate(dir.path(), pictures.size()), &error);
    QCOMPARE(stored, dir.filePath(expected));
    QCOMPARE(readAll(stored), QByteArray("new"));
    // Every earlier file, picture or not, must still hold its original bytes after the new picture
    // is stored.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(readAll(dir.filePath(it.key())), it.value());
}

void Saving::nameTakenMeanwhileIsPassedOver() {
    // 2.jpg appears after the number was chosen: the store moves on to 3.jpg.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("1.jpg")), "first"));
    // With a single 1.jpg in the folder, the first candidate number is 2.
    const qint64 chosen = GalleryStore::FirstCandidate(dir.path(), 1);
    QCOMPARE(chosen, qint64(2));
    // The file appears between choosing the number and storing, as another save might create it.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("2.jpg")), "appeared meanwhile"));
    QString error;
    // StoreNumbered is given 2 but must pass over the name now taken and store at 3.jpg.
    QCOMPARE(GalleryStore::StoreNumbered("new", dir.path(), chosen, &error),
             dir.filePath(QStringLiteral("3.jpg")));
    // The file that appeared meanwhile keeps its content, so the store did not replace it.
    QCOMPARE(readAll(dir.filePath(QStringLiteral("2.jpg"))), QByteArray("appeared meanwhile"));
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg")}));
}

QTEST_MAIN(Saving)
#include "tst_saving.moc"
