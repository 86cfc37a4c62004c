// Writing pictures: the format follows the extension, a failed save leaves the
// folder as it was, and a numbered gallery picture never replaces a file.
#include "collections/GalleryStore.h"
#include "components/PictureReader.h"
#include "components/PictureSaving.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// A picture whose encodings are some kilobytes, whatever the format.
QImage noisyPicture(int width, int height) {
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

QStringList folderEntries(const QString& folder) {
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

void Saving::failedSaveLeavesFolderAsItWas() {
    QFETCH(QString, target);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, reasonPart);
    QTemporaryDir dir;
    const QByteArray earlier = "an earlier picture the user keeps";
    QVERIFY(writeFile(dir.filePath(QStringLiteral("earlier.png")), earlier));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("earlier.pcx")), earlier));
    const QStringList before = folderEntries(dir.path());
    const QString path = dir.filePath(target);
    const QImage picture = noisyPicture(200, 200); // about 120 kB as PNG: beyond the limit
    QString error;
    bool saved;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit = std::make_unique<FileSizeLimit>(rlim_t(sizeLimit));
        saved = PictureSaving::SavePicture(picture, path, 80, &error);
    }
    QVERIFY(!saved);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY2(error.contains(reasonPart), qPrintable(error));
    QCOMPARE(folderEntries(dir.path()), before); // no temporary file left, nothing new
    QCOMPARE(readAll(dir.filePath(QStringLiteral("earlier.png"))), earlier);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("earlier.pcx"))), earlier);
}

void Saving::replacingWritesWholeFile() {
    // Larger than any single buffered write, so that the loop over short writes runs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bmp"));
    QVERIFY(writeFile(path, "old"));
    const QImage picture = noisyPicture(1500, 1000);
    QString error;
    QVERIFY2(PictureSaving::SavePicture(picture, path, 80, &error), qPrintable(error));
    const QImage back(path);
    QCOMPARE(back.convertToFormat(QImage::Format_BGR888), picture);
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
    QCOMPARE(readAll(to), QByteArray("existing"));
    QCOMPARE(readAll(from), QByteArray("new"));
}

void Saving::writeNewNeverReplaces() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("4.jpg"));
    QVERIFY(writeFile(path, "existing"));
    QString error;
    QCOMPARE(PictureSaving::WriteNew("new", path, &error), PictureSaving::CreateResult::NameTaken);
    QCOMPARE(readAll(path), QByteArray("existing"));
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("4.jpg")});

    const QString fresh = dir.filePath(QStringLiteral("5.jpg"));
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
        FileSizeLimit limit(1000);
        result = PictureSaving::WriteNew(QByteArray(100'000, 'x'), path, &error);
    }
    QCOMPARE(result, PictureSaving::CreateResult::Failed);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(folderEntries(dir.path()).isEmpty());
}

void Saving::galleryNumbering_data() {
    QTest::addColumn<QStringList>("pictures"); // JPEG files in the folder
    QTest::addColumn<QStringList>("others");   // other files (not listed as pictures)
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QStringList{} << QStringList{} << "1.jpg";
    QTest::newRow("three pictures") << QStringList{"1.jpg", "2.jpg", "3.jpg"} << QStringList{} << "4.jpg";
    QTest::newRow("1.jpg deleted of three") << QStringList{"2.jpg", "3.jpg"} << QStringList{} << "4.jpg";
    QTest::newRow("3.jpg deleted of three") << QStringList{"1.jpg", "2.jpg"} << QStringList{} << "3.jpg";
    QTest::newRow("names without numbers")
        << QStringList{"anna.jpg", "bia.jpg", "carla.jpg"} << QStringList{} << "4.jpg";
    QTest::newRow("10 listed before 2") << QStringList{"10.jpg", "2.jpg"} << QStringList{} << "11.jpg";
    QTest::newRow("upper-case extension") << QStringList{"7.JPG"} << QStringList{} << "8.jpg";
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
        QVERIFY(PictureSaving::SavePicture(noisyPicture(4, 4), dir.filePath(name), 80, &error));
        before.insert(name, readAll(dir.filePath(name)));
    }
    for (const QString& name : others) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        } else {
            QVERIFY(writeFile(dir.filePath(name), "not a picture"));
            before.insert(name, "not a picture");
        }
    }
    QString error;
    const QString stored = GalleryStore::StoreNumbered(
        "new", dir.path(), GalleryStore::FirstCandidate(dir.path(), pictures.size()), &error);
    QCOMPARE(stored, dir.filePath(expected));
    QCOMPARE(readAll(stored), QByteArray("new"));
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(readAll(dir.filePath(it.key())), it.value());
}

void Saving::nameTakenMeanwhileIsPassedOver() {
    // 2.jpg appears after the number was chosen: the store moves on to 3.jpg.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("1.jpg")), "first"));
    const qint64 chosen = GalleryStore::FirstCandidate(dir.path(), 1);
    QCOMPARE(chosen, qint64(2));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("2.jpg")), "appeared meanwhile"));
    QString error;
    QCOMPARE(GalleryStore::StoreNumbered("new", dir.path(), chosen, &error),
             dir.filePath(QStringLiteral("3.jpg")));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("2.jpg"))), QByteArray("appeared meanwhile"));
    QCOMPARE(folderEntries(dir.path()),
             (QStringList{QStringLiteral("1.jpg"), QStringLiteral("2.jpg"), QStringLiteral("3.jpg")}));
}

QTEST_MAIN(Saving)
#include "tst_saving.moc"
