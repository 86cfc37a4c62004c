// Pictures of Select Own Hair and Hide Own Hair on the sample portrait, at the
// photo's own pixels (100 %), to look at: the portrait with three short
// hairstyles fitted to the face, before and after Hide Own Hair, and the
// client's own hair selected and given a virtual colour.
//
//   velmora-own-hair-pictures PROGRAM_DIR OUTPUT_DIR
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "collections/FullSizeComposition.h"
#include "components/platform/Dialogs.h"
#include "core/CommandId.h"
#include "core/Document.h"
#include "core/HairstyleLibrary.h"
#include "core/PhotoView.h"
#include "tools/OwnHairCommands.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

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

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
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
        window.command(CommandId::HideOwnHair)->trigger();
        waitForSearch(window);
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
