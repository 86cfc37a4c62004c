/*
 * Checks the face detector against one portrait whose face and eyes were noted by hand. Results
 * from enlarged or converted copies are divided back into the stored picture's coordinates before
 * they are compared. Other cases check the tilt of a turned copy and the outcomes for pictures
 * that hold no face. They share Detector::Shared(), except for the cascade test, which builds
 * detectors over a temporary folder.
 */
#include "imaging/FaceDetection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

using namespace FaceDetection;

namespace {

// The sample portrait's face and eyes, noted by hand on the 258 x 344 picture.
const QRectF kHandFace(80, 62, 96, 106);
const QPointF kHandLeftEye(106, 101);
const QPointF kHandRightEye(151, 103);

// Intersection over union of the two boxes, from 0 for disjoint boxes to 1 for equal ones. For
// example, two 10 x 10 boxes offset by 5 in x share 50, so the result is 50 / (100 + 100 - 50) =
// 1/3.
double Overlap(const QRectF& a, const QRectF& b) {
    const QRectF both = a.intersected(b);
    const double shared = both.width() * both.height();
    return shared / (a.width() * a.height() + b.width() * b.height() - shared);
}

QImage Portrait() {
    // The build supplies the path through the macro; converting to RGB32 gives every test the same
    // starting format before its own conversion.
    QImage photo(QStringLiteral(VELMORA_SAMPLE_PORTRAIT));
    return photo.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class FaceDetectionTest : public QObject {
    Q_OBJECT
private slots:
    // The face and eyes land where they were noted, whatever the photo's size
    // and pixel format: the search runs on a reduced copy and scales back.
    void findsTheSamplePortraitsFace_data() {
        QTest::addColumn<double>("enlargement");
        QTest::addColumn<int>("format");
        QTest::newRow("as stored") << 1.0 << int(QImage::Format_RGB32);
        QTest::newRow("grey") << 1.0 << int(QImage::Format_Grayscale8);
        QTest::newRow("24-bit") << 1.0 << int(QImage::Format_RGB888);
        QTest::newRow("24-bit, as documents hold it") << 1.0 << int(QImage::Format_BGR888);
        QTest::newRow("phone size, 12 MP") << 12.0 << int(QImage::Format_RGB32);
    }
    void findsTheSamplePortraitsFace() {
        QFETCH(double, enlargement);
        QFETCH(int, format);
        // Each row first converts the portrait to its format, so the detector sees grey, 24-bit
        // and BGR pixel layouts as well as RGB32.
        QImage photo = Portrait().convertToFormat(QImage::Format(format));
        if (enlargement != 1.0)
            photo = photo.scaled(photo.size() * enlargement, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        const Result result = Detector::Shared().find(photo);
        QCOMPARE(result.outcome, Outcome::Found);
        // Dividing both the corner and the size maps the box back to the 258 x 344 frame. For
        // example, at 12x a box at 960,744 sized 1152 x 1272 becomes 80,62 sized 96 x 106.
        const QRectF box(result.face.box.topLeft() / enlargement, result.face.box.size() / enlargement);
        QVERIFY2(Overlap(box, kHandFace) > 0.7, qPrintable(QStringLiteral("face box %1,%2 %3x%4")
                                                               .arg(box.x())
                                                               .arg(box.y())
                                                               .arg(box.width())
                                                               .arg(box.height())));
        QVERIFY(result.face.leftEye && result.face.rightEye);
        // Each eye must lie within 6 pixels of its noted point, measured in stored-picture pixels.
        QVERIFY(QLineF(*result.face.leftEye / enlargement, kHandLeftEye).length() < 6);
        QVERIFY(QLineF(*result.face.rightEye / enlargement, kHandRightEye).length() < 6);
    }

    // The eye line follows the head when the photo is turned.
    void tiltFollowsTheHead_data() {
        QTest::addColumn<double>("turn");
        QTest::newRow("clockwise") << 10.0;
        QTest::newRow("anticlockwise") << -10.0;
    }
    void tiltFollowsTheHead() {
        QFETCH(double, turn);
        const QImage upright = Portrait();
        const Result straight = Detector::Shared().find(upright);
        const QImage turned = upright.transformed(QTransform().rotate(turn), Qt::SmoothTransformation);
        const Result leaning = Detector::Shared().find(turned);
        QCOMPARE(leaning.outcome, Outcome::Found);
        QVERIFY(leaning.face.leftEye.has_value());
        // The upright tilt is subtracted so that only the rotation's share is tested. With an
        // upright tilt t and a turn of 10, the turned tilt must fall within 4 degrees of t + 10.
        QVERIFY2(std::abs(leaning.face.tiltDegrees - straight.face.tiltDegrees - turn) < 4,
                 qPrintable(QString::number(leaning.face.tiltDegrees)));
    }

    void refusesWhatHoldsNoFace_data() {
        QTest::addColumn<QImage>("photo");
        QTest::addColumn<Outcome>("expected");
        QImage blank(800, 600, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTest::newRow("no picture") << QImage() << Outcome::PictureTooSmall;
        // A 40 x 54 thumbnail is refused the same way as a null image, not searched.
        QTest::newRow("thumbnail") << Portrait().scaled(40, 54) << Outcome::PictureTooSmall;
        QTest::newRow("blank wall") << blank << Outcome::NoFace;
    }
    void refusesWhatHoldsNoFace() {
        QFETCH(QImage, photo);
        QFETCH(Outcome, expected);
        QCOMPARE(Detector::Shared().find(photo).outcome, expected);
    }

    // Without the data files the search names the file to install, every time,
    // and a damaged file is reported the same way rather than thrown.
    void namesAMissingOrDamagedCascade() {
        QTemporaryDir folder;
        // The folder is empty, so no cascade file can be found.
        const Detector empty(folder.path());
        // Two attempts, so a second search must still report the missing file.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Result result = empty.find(Portrait());
            QCOMPARE(result.outcome, Outcome::CascadeMissing);
            QVERIFY(result.missingFile.endsWith(QStringLiteral("haarcascade_frontalface_default.xml")));
        }

        // Only the face cascade is copied; the eye cascade is then written truncated, so it
        // becomes the file reported.
        QVERIFY(QFile::copy(Detector::DefaultCascadeFolder() +
                                QStringLiteral("/haarcascade_frontalface_default.xml"),
                            folder.filePath(QStringLiteral("haarcascade_frontalface_default.xml"))));
        QFile damaged(folder.filePath(QStringLiteral("haarcascade_eye.xml")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("<?xml version=\"1.0\"?><opencv_storage><cascade>");
        damaged.close();
        // A new Detector over the same folder, given the valid face cascade and the damaged eye
        // cascade.
        const Result result = Detector(folder.path()).find(Portrait());
        QCOMPARE(result.outcome, Outcome::CascadeMissing);
        QVERIFY(result.missingFile.endsWith(QStringLiteral("haarcascade_eye.xml")));
    }
};

QTEST_GUILESS_MAIN(FaceDetectionTest)
#include "tst_face_detection.moc"
