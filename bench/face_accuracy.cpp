// How well the face measures hold: for each face of a list with points noted
// by hand, copies turned -15..+15 degrees, mirrored, darker, brighter and
// saved at JPEG quality 40, and on each the hairline, width and roll against
// the noted points, as fractions of the noted face height (hairline to
// chin), with the spread across the copies. scripts/face-accuracy.sh fetches
// faces that no test uses and runs it.
//
//   face_accuracy LIST [--pictures FOLDER]
//
// LIST has one face a line: name, picture path, then x y of the left eye,
// right eye, hairline (on the face's middle), left cheek, right cheek (at the
// cheekbones) and chin, in the picture's pixels. With --pictures, each face
// is written with its measures drawn on it, and fitted with three hairstyles
// of the sample library.
#include "Hairstyle.h"
#include "imaging/FaceDetection.h"
#include "imaging/HairstyleFit.h"
#include "imaging/HairstyleGeometry.h"
#include "imaging/HairstyleLayer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineF>
#include <QPainter>
#include <QTextStream>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// The points noted by hand for one face, in the pixels of the picture they belong to.
struct Noted {
    QPointF leftEye, rightEye, hairline, leftCheek, rightCheek, chin;

    // Maps every point through one transform, so the noted points follow a turned or mirrored copy
    // of the picture.
    Noted mapped(const QTransform& t) const {
        return {t.map(leftEye),   t.map(rightEye),   t.map(hairline),
                t.map(leftCheek), t.map(rightCheek), t.map(chin)};
    }
    // The angle of the line from the left eye to the right eye, in degrees. y grows downward, so a
    // lower right eye gives a positive angle: (100,100) to (200,110) gives atan2(10,100) ≈ 5.7°.
    double roll() const {
        return std::atan2(rightEye.y() - leftEye.y(), rightEye.x() - leftEye.x()) * 180 / std::numbers::pi;
    }
};

struct Copy {
    QString name;
    QImage picture;
    Noted noted;
};

// Each channel becomes round(v·factor)+add, clamped to 0..255. For example, 200 gives 110 when
// darker (0.55, 0) and 280, clamped to 255, when brighter (1.25, +30).
QImage Scaled(const QImage& picture, double factor, int add) {
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const auto c = [&](int v) {
                return std::clamp(int(std::lround(v * factor)) + add, 0, 255);
            };
            row[x] = qRgb(c(qRed(row[x])), c(qGreen(row[x])), c(qBlue(row[x])));
        }
    }
    return result;
}

// Makes nine copies, each with its points moved to match: as is, four turns, mirrored, darker,
// brighter, and JPEG at quality 40.
std::vector<Copy> CopiesOf(const QImage& original, const Noted& noted) {
    std::vector<Copy> copies;
    copies.push_back({QStringLiteral("as is"), original, noted});
    for (const double turn : {-15.0, -8.0, 8.0, 15.0}) {
        // QTransform turns clockwise as seen for a positive angle.
        const QTransform rotation = QTransform().rotate(turn);
        // trueMatrix includes the shift that transformed() applies to bring the turned picture
        // back to the origin. Mapping the points with the bare rotation would leave them off the
        // turned pixels.
        const QTransform exact = QImage::trueMatrix(rotation, original.width(), original.height());
        QImage turned = original.transformed(rotation, Qt::SmoothTransformation);
        // The uncovered corners in a neutral grey, as a photo's border would be.
        QImage filled(turned.size(), QImage::Format_RGB32);
        filled.fill(QColor(128, 128, 128));
        QPainter(&filled).drawImage(0, 0, turned);
        copies.push_back({QStringLiteral("turned %1").arg(turn), filled, noted.mapped(exact)});
    }
    // x becomes width − x: in a 1000-pixel-wide picture, x = 300 goes to 700. The left and right
    // points are then swapped so the left eye is still the one on the left. Without the swap,
    // roll() would measure near 180° instead of near 0°.
    const QTransform mirror = QTransform(-1, 0, 0, 1, original.width(), 0);
    Noted mirroredNotes = noted.mapped(mirror);
    std::swap(mirroredNotes.leftEye, mirroredNotes.rightEye);
    std::swap(mirroredNotes.leftCheek, mirroredNotes.rightCheek);
    copies.push_back({QStringLiteral("mirrored"), original.mirrored(true, false), mirroredNotes});
    copies.push_back({QStringLiteral("darker"), Scaled(original, 0.55, 0), noted});
    copies.push_back({QStringLiteral("brighter"), Scaled(original, 1.25, 30), noted});
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The picture is saved to memory at quality 40 and decoded again, so the copy carries real
    // compression artefacts.
    original.save(&buffer, "JPG", 40);
    copies.push_back({QStringLiteral("JPEG q40"), QImage::fromData(jpeg, "JPG"), noted});
    return copies;
}

// The measures drawn on the picture: eyes, the brow and hairline, the width.
QImage Annotated(const QImage& picture, const FaceDetection::Face& face, const Noted& noted) {
    QImage result = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen width grows with the picture: 1 pixel up to 400 pixels wide, and 5 pixels for a
    // picture 2000 pixels wide.
    const double unit = std::max(1.0, picture.width() / 400.0);
    p.setPen(QPen(Qt::green, unit));
    p.drawRect(face.box);
    // across is the unit vector along the face's tilt. Each line() call draws a segment at that
    // tilt, centred on the given point.
    const double a = face.tiltDegrees * std::numbers::pi / 180;
    const QPointF across(std::cos(a), std::sin(a));
    const auto line = [&](QPointF middle, double halfWidth) {
        p.drawLine(middle - across * halfWidth, middle + across * halfWidth);
    };
    p.setPen(QPen(Qt::yellow, unit));
    if (face.leftEye && face.rightEye) {
        p.drawEllipse(*face.leftEye, 3 * unit, 3 * unit);
        p.drawEllipse(*face.rightEye, 3 * unit, 3 * unit);
    }
    // Cyan means the measure was seen and magenta that it was estimated, matching the "seen"/"est"
    // columns of the table.
    p.setPen(QPen(face.hairlineFound ? Qt::cyan : Qt::magenta, unit));
    line(face.hairline, face.width / 3);
    p.setPen(QPen(Qt::blue, unit));
    line(face.brow, face.width / 3);
    p.setPen(QPen(face.widthFound ? Qt::cyan : Qt::magenta, unit));
    // About the cheekbones' height, under the brow.
    line(face.brow + QPointF(-std::sin(a), std::cos(a)) * (face.width * 0.35), face.width / 2);
    p.setPen(QPen(Qt::red, unit));
    for (const QPointF& q :
         {noted.leftEye, noted.rightEye, noted.hairline, noted.leftCheek, noted.rightCheek, noted.chin})
        p.drawEllipse(q, 2 * unit, 2 * unit);
    return result;
}

// The photo with a hairstyle fitted to the face, as the program lays it.
QImage Fitted(const QImage& photo, const FaceDetection::Face& face, const QImage& hairstyle) {
    QImage result = photo.convertToFormat(QImage::Format_BGR888);
    // The bottom-left pixel of the hairstyle is taken as its key colour for AnalyseHairstyle. If
    // Place gives an empty rectangle, the photo is returned without a hairstyle.
    const QRgb key = hairstyle.pixel(0, hairstyle.height() - 1);
    const HairstyleGeometry geometry = AnalyseHairstyle(hairstyle, key);
    const HairstyleFit::FaceTarget target = HairstyleFit::TargetOf(face);
    const QRect placed = HairstyleFit::Place(geometry, hairstyle.size(), target);
    if (placed.isEmpty())
        return result;
    const HairstyleLayer::Turned turned =
        HairstyleLayer::Turn(hairstyle, QSizeF(placed.size()), target.angle, false);
    // The turned hairstyle is laid so the middle of its covered area sits on the centre that
    // TurnedCentre gives.
    const QPointF centre = HairstyleFit::TurnedCentre(QRectF(placed), target);
    HairstyleLayer::Lay(result, turned.picture,
                        QRectF(centre.x() - turned.covers.width() / 2,
                               centre.y() - turned.covers.height() / 2, turned.covers.width(),
                               turned.covers.height()),
                        true);
    return result;
}

// The smallest and largest values seen. Because low and high start at opposite extremes, the first
// add sets both of them.
struct Spread {
    double low = 1e9, high = -1e9;
    void add(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    double size() const { return high - low; }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: face_accuracy LIST [--pictures FOLDER]\n");
        return 2;
    }
    // Pictures are written only when --pictures comes after the list argument and is followed by a
    // folder. Otherwise pictures stays empty and no images are saved.
    const int picturesAt = int(args.indexOf(QStringLiteral("--pictures")));
    const QString pictures =
        picturesAt > 0 && picturesAt + 1 < args.size() ? args.at(picturesAt + 1) : QString();
    if (!pictures.isEmpty())
        QDir().mkpath(pictures);
    QFile list(args.at(1));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 2;
    }
    const QImage styles[] = {StyleGen::DrawHairstyle(3, 4, 8), StyleGen::DrawHairstyle(3, 2, 4),
                             StyleGen::DrawHairstyle(4, 4, 6)};
    std::printf("%-12s %-11s %5s %5s %5s %5s %9s %8s %8s\n", "face", "copy", "found", "eyes", "hline",
                "width", "hairline", "width", "roll");
    bool allWithin = true;
    QTextStream in(&list);
    while (!in.atEnd()) {
        // A line needs 14 fields (name, path and six x y pairs). Shorter lines, and lines starting
        // with '#', are skipped.
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 14 || f.first().startsWith(QLatin1Char('#')))
            continue;
        const auto pt = [&](int i) {
            return QPointF(f.at(i).toDouble(), f.at(i + 1).toDouble());
        };
        // pt(i) reads fields i and i+1 as x and y, so the six points come from fields 2 to 13.
        const Noted noted{pt(2), pt(4), pt(6), pt(8), pt(10), pt(12)};
        const QImage original = QImage(f.at(1)).convertToFormat(QImage::Format_RGB32);
        // One unreadable picture ends the whole run with code 2.
        if (original.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f.at(1)));
            return 2;
        }
        Spread hairlines, widths, rolls;
        double worstHairline = 0, worstWidth = 0, worstRoll = 0;
        int found = 0, copiesCount = 0;
        for (const Copy& copy : CopiesOf(original, noted)) {
            ++copiesCount;
            const FaceDetection::Result r = FaceDetection::Detector::Shared().find(copy.picture);
            const Noted& n = copy.noted;
            // A copy with no face found makes the run miss its targets, and it adds nothing to the
            // spreads or the worst values.
            if (r.outcome != FaceDetection::Outcome::Found) {
                std::printf("%-12s %-11s %5s\n", qPrintable(f.first()), qPrintable(copy.name), "no");
                allWithin = false;
                continue;
            }
            ++found;
            const FaceDetection::Face& face = r.face;
            // Every figure is a fraction of the noted hairline-to-chin distance. With a height of
            // 400 and a measured hairline 12 pixels lower along down, hairline is 0.03 and prints
            // as +3.0%.
            const double height = QLineF(n.hairline, n.chin).length();
            // Along the noted face's upright axis: positive when the measured hairline is lower.
            const QPointF down = (n.chin - n.hairline) / height;
            const double hairline = QPointF::dotProduct(face.hairline - n.hairline, down) / height;
            // The measured width minus the noted cheek-to-cheek distance, as a fraction of the
            // height. A positive value means the measured face is wider.
            const double width = (face.width - QLineF(n.leftCheek, n.rightCheek).length()) / height;
            const double roll = face.tiltDegrees - n.roll();
            hairlines.add(hairline);
            widths.add(width);
            rolls.add(roll);
            worstHairline = std::max(worstHairline, std::abs(hairline));
            worstWidth = std::max(worstWidth, std::abs(width));
            worstRoll = std::max(worstRoll, std::abs(roll));
            std::printf("%-12s %-11s %5s %5s %5s %5s %+8.1f%% %+7.1f%% %+6.1f°\n", qPrintable(f.first()),
                        qPrintable(copy.name), "yes", face.leftEye ? "yes" : "no",
                        face.hairlineFound ? "seen" : "est", face.widthFound ? "seen" : "est", hairline * 100,
                        width * 100, roll);
            if (!pictures.isEmpty()) {
                const QString stem =
                    QDir(pictures).filePath(f.first() + QLatin1Char('-') +
                                            QString(copy.name).replace(QLatin1Char(' '), QLatin1Char('_')));
                Annotated(copy.picture, face, n).save(stem + QStringLiteral("-measures.png"));
                // Fitted pictures are made only for the upright copy and the copy turned 15
                // degrees ("turned %1" with 15.0 gives "turned 15").
                if (copy.name == QLatin1String("as is") || copy.name == QLatin1String("turned 15"))
                    for (int i = 0; i < 3; ++i)
                        Fitted(copy.picture, face, styles[i])
                            .save(stem + QStringLiteral("-style%1.png").arg(i + 1));
            }
        }
        std::printf(
            "%-12s found on %d of %d copies; worst: hairline %.1f%%, width %.1f%%, roll %.1f°; spread: "
            "hairline %.1f%%, width %.1f%%, roll %.1f°\n\n",
            qPrintable(f.first()), found, copiesCount, worstHairline * 100, worstWidth * 100, worstRoll,
            hairlines.size() * 100, widths.size() * 100, rolls.size());
        // The targets: the worst hairline and width within 7% of the height, the worst roll within
        // 3°, and the hairline and width spreads within 5%. The roll spread has no target, and the
        // exit code is 0 either way.
        allWithin = allWithin && worstHairline <= 0.07 && worstWidth <= 0.07 && worstRoll <= 3 &&
                    hairlines.size() <= 0.05 && widths.size() <= 0.05;
    }
    std::printf("%s\n", allWithin ? "every face within the targets" : "some figures outside the targets");
    return 0;
}
