// Lays every hairstyle of one folder and type over a portrait, fitted as Fit
// to Face fits it, and writes the results side by side in one sheet: the way
// to judge the library at the size the program shows it.
#include "Hairstyle.h"
#include "imaging/FaceDetection.h"
#include "imaging/HairstyleFit.h"
#include "imaging/HairstyleGeometry.h"
#include "imaging/HairstyleLayer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv); // for the captions' fonts
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: velmora-stylegen-preview <portrait> <folder 0..5> <type 0..6> <sheet.png> "
                     "[number]\n");
        return 2;
    }
    const QImage photo = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB888);
    const int folder = std::atoi(argv[2]);
    const int type = std::atoi(argv[3]);
    const FaceDetection::Detector detector;
    const FaceDetection::Result found = detector.find(photo);
    if (photo.isNull() || found.outcome != FaceDetection::Outcome::Found) {
        std::fprintf(stderr, "velmora-stylegen-preview: no face found\n");
        return 1;
    }
    const HairstyleFit::FaceTarget face = HairstyleFit::TargetOf(found.face);
    const int count = StyleGen::StyleCount(folder, type);
    if (argc == 6) {
        // One hairstyle at the size the program shows it, and the picture
        // itself at twice its size beside it, its background grey, to look
        // at the strands and where they end in the picture.
        const int n = std::atoi(argv[5]);
        const QImage style = StyleGen::DrawHairstyle(folder, type, n).convertToFormat(QImage::Format_RGB888);
        const HairstyleGeometry g = AnalyseHairstyle(style, qRgb(255, 255, 255));
        QImage picture = photo;
        HairstyleLayer::Lay(picture, style, QRectF(HairstyleFit::Place(g, style.size(), face)), true);
        QImage sheet(384 + 2 * 260, 520, QImage::Format_RGB888);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.drawImage(0, 0, picture.copy(64, 0, 384, 384));
        QImage keyed = style;
        for (int y = 0; y < keyed.height(); ++y) {
            uchar* row = keyed.scanLine(y);
            for (int x = 0; x < keyed.width(); ++x, row += 3)
                if (row[0] == 255 && row[1] == 255 && row[2] == 255)
                    row[0] = row[1] = row[2] = 128;
        }
        painter.fillRect(384, 0, 2 * 260, 520, QColor(200, 200, 200));
        painter.drawImage(QRect(384, 0, style.width() * 2, style.height() * 2), keyed);
        painter.end();
        return sheet.save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
    }
    const int columns = 4;
    const int rows = (count + columns - 1) / columns;
    const int cell = 256;
    QImage sheet(columns * cell, rows * cell, QImage::Format_RGB888);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    for (int n = 1; n <= count; ++n) {
        const QImage style = StyleGen::DrawHairstyle(folder, type, n).convertToFormat(QImage::Format_RGB888);
        const HairstyleGeometry g = AnalyseHairstyle(style, qRgb(255, 255, 255));
        QImage picture = photo;
        HairstyleLayer::Lay(picture, style, QRectF(HairstyleFit::Place(g, style.size(), face)), true);
        const int x = ((n - 1) % columns) * cell;
        const int y = ((n - 1) / columns) * cell;
        painter.drawImage(QRect(x, y, cell, cell),
                          picture.copy(64, 0, 384, 384)
                              .scaled(cell, cell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.setPen(Qt::yellow);
        painter.drawText(
            x + 4, y + 14,
            QStringLiteral("%1 %2").arg(n).arg(QLatin1String(StyleGen::CutName(folder, type, n))));
    }
    painter.end();
    return sheet.save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
}
