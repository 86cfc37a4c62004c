// Takes the pictures of the help pages with the program in the pages' own
// language: the main window with the sample photo and a hairstyle on it, and
// the Photos, Styles, Colors and Gallery tabs of the side panel.
//
//   velmora-help-pictures PROGRAM_DIR LANGUAGE OUTPUT_DIR
//
// PROGRAM_DIR is a laid-out workspace (the build's bin folder), LANGUAGE
// "English" or "Portugues". The settings go to a folder of their own, so the
// user's stored choices stay as they are.
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "components/Dialogs.h"
#include "components/IniLang.h"
#include "core/CommandId.h"
#include "core/HairstyleLibrary.h"
#include "localization/LanguageChoice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(const QImage& picture, int width, const QString& path) {
    const QImage scaled =
        picture.width() > width ? picture.scaledToWidth(width, Qt::SmoothTransformation) : picture;
    if (scaled.convertToFormat(QImage::Format_RGB888).save(path))
        return true;
    std::fprintf(stderr, "%s cannot be written\n", qPrintable(path));
    return false;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR English|Portugues OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString programDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString language = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));
    if (!QDir().mkpath(out.path()))
        return 1;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    TF_HAIR window(programDir);
    window.resize(960, 620);
    window.show();
    settle(500);
    window.click(language == QLatin1String("Portugues") ? CommandId::Portugus1 : CommandId::English1);
    if (window.language()->component().currentLanguage() != language) {
        std::fprintf(stderr, "no language file for %s in %s\n", qPrintable(language), qPrintable(programDir));
        return 1;
    }

    Dialogs::SetOpenFileResponder([&programDir](const Dialogs::FileRequest&) {
        return programDir + QStringLiteral("Photos/astronaut-portrait.jpg");
    });
    window.command(CommandId::AbrirFoto1)->trigger();
    Dialogs::SetOpenFileResponder({});
    window.placement()->PlaceHairstyle(
        HairstyleLibrary::HairstylePath(programDir, QStringLiteral("Styles4"), 0, 3));
    window.showSidePage(SidePage::Styles, true);
    settle(1500);

    bool ok = save(window.grab().toImage(), 640, out.filePath(QStringLiteral("window.png")));
    const std::pair<SidePage, const char*> pages[] = {{SidePage::Photos, "photos.png"},
                                                      {SidePage::Styles, "styles.png"},
                                                      {SidePage::Colors, "colors.png"},
                                                      {SidePage::Gallery, "gallery.png"}};
    for (const auto& [page, name] : pages) {
        window.showSidePage(page, true);
        settle(800);
        ok = save(window.SidePanel()->grab().toImage(), 200, out.filePath(QLatin1String(name))) && ok;
    }
    return ok ? 0 : 1;
}
