// Select Own Hair against outlines drawn by hand.
//
//   measure_own_hair HAND_MASKS PHOTO_FOLDER [OVERLAY_FOLDER]
//
// For each photo of HAND_MASKS found in PHOTO_FOLDER: intersection over union
// of the selection (cut at half) with the hand outline, the mean and the 95th
// percentile distance (pixels) between the two edges, and the time taken. With
// OVERLAY_FOLDER, a picture per photo shows the selection in red and the hand
// outline in green.
#include "imaging/HairSegmentation.h"
#include "imaging/PhotoSelection.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Lets OpenCV read and write a one-byte-per-pixel QImage in place without copying. The row step is
// bytesPerLine because QImage pads rows, and width alone would skew every row after the first. The
// QImage must outlive the Mat, and writes through the Mat change the image.
cv::Mat Wrap(const QImage& grey) {
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                   size_t(grey.bytesPerLine()));
}

// Distances from the edge pixels of one mask to the nearest edge pixel of the other.
std::vector<float> EdgeDistances(const cv::Mat& from, const cv::Mat& to) {
    // A morphological gradient with the default 3 x 3 kernel is dilation minus erosion, so each
    // edge becomes a band about two pixels wide, one pixel on each side of the boundary.
    cv::Mat toEdge, fromEdge, distance;
    cv::morphologyEx(to, toEdge, cv::MORPH_GRADIENT, cv::Mat());
    cv::morphologyEx(from, fromEdge, cv::MORPH_GRADIENT, cv::Mat());
    // toEdge == 0 turns the edge pixels into the zeros, so distanceTransform gives every pixel its
    // distance to the nearest edge of to, using the 3 x 3 approximation of the Euclidean distance.
    cv::distanceTransform(toEdge == 0, distance, cv::DIST_L2, 3);
    // One value per edge pixel of from; the list is empty when from has no edge.
    std::vector<float> out;
    for (int y = 0; y < from.rows; ++y)
        for (int x = 0; x < from.cols; ++x)
            if (fromEdge.at<uchar>(y, x))
                out.push_back(distance.at<float>(y, x));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: measure_own_hair HAND_MASKS PHOTO_FOLDER [OVERLAY_FOLDER]\n");
        return 2;
    }
    // Each line of HAND_MASKS is a photo file name followed by x,y points split by spaces, with a
    // lone | between outlines. Blank lines and lines beginning with # are skipped.
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QDir photos(QString::fromLocal8Bit(argv[2]));
    const QString overlays = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    std::printf(
        "| photo | size | IoU | edge mean px | edge 95%% px | seconds |\n|---|---|---|---|---|---|\n");
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A file that cannot be read gives a null image, which stays null after conversion, so the
        // row reports missing.
        const QImage photo = QImage(photos.filePath(parts.first())).convertToFormat(QImage::Format_BGR888);
        if (photo.isNull()) {
            std::printf("| %s | missing | | | | |\n", qPrintable(parts.first()));
            continue;
        }
        // Several outlines may follow, split by "|": each is filled.
        QImage hand(photo.size(), QImage::Format_Grayscale8);
        // The hand mask starts all zero and each outline is ORed into it, so overlapping outlines
        // merge.
        hand.fill(0);
        QPolygon polygon;
        // Fills the points gathered so far and ORs them into hand through Wrap, which writes
        // straight into hand's pixels. It then clears the polygon for the next outline.
        auto flush = [&] {
            const QImage one = PhotoSelection::PolygonMask(polygon, photo.size());
            cv::Mat h = Wrap(hand);
            cv::bitwise_or(h, Wrap(one), h);
            polygon.clear();
        };
        for (int i = 1; i < parts.size(); ++i) {
            if (parts[i] == QLatin1String("|")) {
                flush();
                continue;
            }
            // A point with a missing or unreadable part takes 0 for it, so "12" becomes (12, 0).
            const QStringList xy = parts[i].split(QLatin1Char(','));
            polygon << QPoint(xy.value(0).toInt(), xy.value(1).toInt());
        }
        // The last outline has no | after it, so it is filled here.
        flush();

        const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(photo);
        QElapsedTimer timer; // the segmentation alone: the face is measured once per photo
        timer.start();
        HairSegmentation::Result found;
        // Without a found head the segmentation is not run. found then keeps its default outcome,
        // and the row reports that outcome.
        if (head.outcome == HairSegmentation::Outcome::Found)
            found = HairSegmentation::FindOwnHair(photo, head.head);
        const double seconds = timer.elapsed() / 1000.0;
        if (found.outcome != HairSegmentation::Outcome::Found) {
            std::printf("| %s | %dx%d | none (outcome %d) | | | %.2f |\n", qPrintable(parts.first()),
                        photo.width(), photo.height(), int(found.outcome), seconds);
            continue;
        }
        // The selection counts from 128 up, the cut at half, while the hand mask counts wherever
        // it is non-zero. Both comparisons give 0/255 masks.
        cv::Mat mine = Wrap(found.mask) >= 128, theirs = Wrap(hand) > 0;
        // IoU is both divided by either. When neither mask has a pixel, the row prints 0.
        const double both = cv::countNonZero(mine & theirs), either = cv::countNonZero(mine | theirs);
        // Distances are taken both ways and pooled, so a stray selected blob and a stretch of
        // outline the selection missed both raise the numbers.
        std::vector<float> d = EdgeDistances(mine, theirs);
        const std::vector<float> back = EdgeDistances(theirs, mine);
        d.insert(d.end(), back.begin(), back.end());
        // Sorted for the percentile, which is element floor((n - 1) * 0.95). With 201 distances
        // that is index 190.
        std::sort(d.begin(), d.end());
        double sum = 0;
        for (float v : d)
            sum += v;
        std::printf("| %s | %dx%d | %.3f | %.1f | %.1f | %.2f |\n", qPrintable(parts.first()), photo.width(),
                    photo.height(), either > 0 ? both / either : 0.0,
                    d.empty() ? 0.0 : sum / double(d.size()),
                    d.empty() ? 0.0 : double(d[size_t(double(d.size() - 1) * 0.95)]), seconds);
        if (!overlays.isEmpty()) {
            QImage shown = photo.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shown.height(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
                // The mask is read as one byte per pixel across the photo's width, so it must be
                // an 8-bit image the size of the photo.
                const uchar* m = found.mask.constScanLine(y);
                for (int x = 0; x < shown.width(); ++x) {
                    // The red tint is at half the mask's strength. A fully selected pixel gets a =
                    // 127, so a black pixel turns red 127, and green and blue are scaled by
                    // 128/255.
                    const int a = m[x] / 2;
                    row[x] = qRgb((qRed(row[x]) * (255 - a) + 255 * a) / 255,
                                  qGreen(row[x]) * (255 - a) / 255, qBlue(row[x]) * (255 - a) / 255);
                }
            }
            cv::Mat edge;
            // The hand outline's edge band, drawn in pure green over the tint.
            cv::morphologyEx(theirs, edge, cv::MORPH_GRADIENT, cv::Mat());
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (edge.at<uchar>(y, x))
                        shown.setPixel(x, y, qRgb(0, 255, 0));
            // completeBaseName drops only the last suffix, so a.b.jpg gives a.b-hair.png and
            // a.b-mask.png.
            shown.save(QDir(overlays).filePath(QFileInfo(parts.first()).completeBaseName() +
                                               QStringLiteral("-hair.png")));
            found.mask.save(QDir(overlays).filePath(QFileInfo(parts.first()).completeBaseName() +
                                                    QStringLiteral("-mask.png")));
        }
    }
    // Missing photos and photos without a selection still end with 0; only bad arguments or an
    // unreadable list fail.
    return 0;
}
