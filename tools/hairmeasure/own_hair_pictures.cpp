// Pictures of Select Own Hair and Hide Own Hair on the sample portrait, at the
// photo's own pixels (100 %), to look at: the portrait with three short
// hairstyles fitted to the face, before and after Hide Own Hair, and the
// client's own hair selected and given a virtual colour. For each hairstyle it
// prints how the filled area's grain and colour compare with the photo just
// around it, in the head (skin) and outside it (background).
//
//   velmora-own-hair-pictures PROGRAM_DIR OUTPUT_DIR
//   velmora-own-hair-pictures --grain PHOTO_BEFORE PHOTO_AFTER COVERED   (measures pictures made before)
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "collections/FullSizeComposition.h"
#include "components/platform/Dialogs.h"
#include "core/CommandId.h"
#include "core/Document.h"
#include "core/HairstyleLibrary.h"
#include "core/PhotoView.h"
#include "imaging/HairSegmentation.h"
#include "tools/OwnHairCommands.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Waits until the photo changes or the search ends (at most a minute).
void waitForSearch(MainWindow& window) {
    QElapsedTimer clock;
    clock.start();
    settle(200);
    while (clock.elapsed() < 60'000 && QApplication::activeModalWidget())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    settle(300);
    Q_UNUSED(window);
}

bool save(const QImage& picture, const QString& path) {
    if (picture.convertToFormat(QImage::Format_RGB888).save(path))
        return true;
    std::fprintf(stderr, "%s cannot be written\n", qPrintable(path));
    return false;
}

// The grain and colour of the pixels where inside is set: the median of the
// grey's local spread (5 x 5; the median, so the edges of the hair and the
// hairstyle do not count), and the mean colour.
struct Patch {
    double grain = 0, red = 0, green = 0, blue = 0;
    qint64 pixels = 0;
};

template <typename Inside> Patch Measure(const QImage& photo, Inside inside) {
    Patch patch;
    std::vector<double> spreads;
    const QImage p = photo.convertToFormat(QImage::Format_RGB32);
    for (int y = 2; y + 2 < p.height(); ++y)
        for (int x = 2; x + 2 < p.width(); ++x) {
            if (!inside(x, y))
                continue;
            double sum = 0, squares = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const double g = qGray(p.pixel(x + dx, y + dy));
                    sum += g;
                    squares += g * g;
                }
            spreads.push_back(std::sqrt(std::max(0.0, squares / 25 - (sum / 25) * (sum / 25))));
            const QRgb c = p.pixel(x, y);
            patch.red += qRed(c);
            patch.green += qGreen(c);
            patch.blue += qBlue(c);
            ++patch.pixels;
        }
    if (patch.pixels) {
        auto middle = spreads.begin() + std::ptrdiff_t(spreads.size() / 2);
        std::nth_element(spreads.begin(), middle, spreads.end());
        patch.grain = *middle;
        patch.red /= double(patch.pixels);
        patch.green /= double(patch.pixels);
        patch.blue /= double(patch.pixels);
    }
    return patch;
}

// Filled pixels against the photo's own: in the head against the face's skin,
// outside it against the visible pixels up to reach pixels around them.
void ReportFill(const QString& name, const QImage& before, const QImage& after, const QImage& covered) {
    const HairSegmentation::HeadResult head = HairSegmentation::MeasureHead(before);
    const QImage skin = HairSegmentation::HeadSkin(head.head, before.size());
    const QImage face = HairSegmentation::FaceInside(head.head, before.size());
    const QImage b = before.convertToFormat(QImage::Format_RGB32),
                 a = after.convertToFormat(QImage::Format_RGB32);
    QImage changed(b.size(), QImage::Format_Grayscale8), near(b.size(), QImage::Format_Grayscale8);
    changed.fill(0);
    near.fill(0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            changed.scanLine(y)[x] = b.pixel(x, y) != a.pixel(x, y) ? 255 : 0;
    constexpr int reach = 12;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            if (!changed.constScanLine(y)[x])
                continue;
            for (int dy = -reach; dy <= reach; dy += 2)
                for (int dx = -reach; dx <= reach; dx += 2) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < b.width() && ny < b.height())
                        near.scanLine(ny)[nx] = 255;
                }
        }
    const auto isSkin = [&skin](int x, int y) {
        return skin.constScanLine(y)[x] >= 128;
    };
    const auto filled = [&](bool inHead) {
        return Measure(a,
                       [&](int x, int y) { return changed.constScanLine(y)[x] && isSkin(x, y) == inHead; });
    };
    const auto around = [&](bool inHead) {
        return Measure(a, [&](int x, int y) {
            // In the head, the face's own skin (the hair left around the fill is no skin);
            // outside it, the background near the fill.
            if (inHead)
                return face.constScanLine(y)[x] != 0 && !changed.constScanLine(y)[x];
            return near.constScanLine(y)[x] && !changed.constScanLine(y)[x] &&
                   covered.constScanLine(y)[x] < HairSegmentation::kCoveredFrom && !isSkin(x, y);
        });
    };
    for (const bool inHead : {true, false}) {
        const Patch in = filled(inHead), out = around(inHead);
        std::printf("| %s | %s | %lld | %.2f | %.2f | %.0f %.0f %.0f | %.0f %.0f %.0f |\n", qPrintable(name),
                    inHead ? "head" : "outside", in.pixels, in.grain, out.grain, in.red, in.green, in.blue,
                    out.red, out.green, out.blue);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc == 5 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--grain")) {
        const QImage before(QString::fromLocal8Bit(argv[2])), after(QString::fromLocal8Bit(argv[3]));
        const QImage covered =
            QImage(QString::fromLocal8Bit(argv[4])).convertToFormat(QImage::Format_Grayscale8);
        if (before.isNull() || after.size() != before.size() || covered.size() != before.size())
            return 2;
        ReportFill(QFileInfo(QString::fromLocal8Bit(argv[3])).completeBaseName(), before, after, covered);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path()))
        return 1;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    MainWindow window(programDir);
    window.resize(1100, 800);
    window.show();
    settle(500);
    bool ok = true;
    std::printf("| hairstyle | filled | pixels | local spread filled | local spread around | colour filled | "
                "colour around |\n"
                "|---|---|---|---|---|---|---|\n");
    // Three short hairstyles: light, dark and a man's cut.
    const std::pair<int, int> styles[] = {{0, 3}, {1, 5}, {1, 9}};
    for (const auto& [type, number] : styles) {
        Dialogs::SetOpenFileResponder([&programDir](const Dialogs::FileRequest&) {
            return programDir + QStringLiteral("Photos/astronaut.png");
        });
        window.command(CommandId::OpenPhoto)->trigger();
        Dialogs::SetOpenFileResponder({});
        window.placement()->PlaceHairstyle(
            HairstyleLibrary::HairstylePath(programDir, QStringLiteral("Styles4"), type, number));
        window.command(CommandId::FitToFace)->trigger();
        settle(500);
        Document* doc = window.activeDocument();
        const QString name = QStringLiteral("style%1-%2").arg(type).arg(number);
        ok = save(ComposeFullSize(*doc).picture, out.filePath(name + QStringLiteral("-before.png"))) && ok;
        ok = save(OwnHairCommands::HairstyleCoverage(*doc),
                  out.filePath(name + QStringLiteral("-covered.png"))) &&
             ok;
        const QImage photoBefore = doc->photoView->photo();
        window.command(CommandId::HideOwnHair)->trigger();
        waitForSearch(window);
        ReportFill(name, photoBefore, doc->photoView->photo(), OwnHairCommands::HairstyleCoverage(*doc));
        ok = save(ComposeFullSize(*doc).picture, out.filePath(name + QStringLiteral("-after.png"))) && ok;
        ok = save(doc->photoView->photo(), out.filePath(name + QStringLiteral("-photo-after.png"))) && ok;
        ok = save(window.grab().toImage(), out.filePath(name + QStringLiteral("-window.png"))) && ok;
    }

    // The client's own hair selected and coloured.
    Dialogs::SetOpenFileResponder([&programDir](const Dialogs::FileRequest&) {
        return programDir + QStringLiteral("Photos/astronaut.png");
    });
    window.command(CommandId::OpenPhoto)->trigger();
    Dialogs::SetOpenFileResponder({});
    window.command(CommandId::SelectOwnHair)->trigger();
    waitForSearch(window);
    ok = save(window.grab().toImage(), out.filePath(QStringLiteral("selected-window.png"))) && ok;
    window.command(CommandId::Red)->trigger();
    settle(300);
    ok =
        save(window.activeDocument()->photoView->photo(), out.filePath(QStringLiteral("selected-red.png"))) &&
        ok;
    window.command(CommandId::Yellow)->trigger();
    settle(300);
    ok = save(window.activeDocument()->photoView->photo(),
              out.filePath(QStringLiteral("selected-yellow.png"))) &&
         ok;
    return ok ? 0 : 1;
}
