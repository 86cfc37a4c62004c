// Takes the pictures of the help pages with the program in the pages' own
// language: the main window with the sample photo and a hairstyle on it, and
// the Photos, Styles, Colors and Gallery tabs of the side panel.
//
//   velmora-help-pictures PROGRAM_DIR LANGUAGE OUTPUT_DIR [--dialogs]
//
// With --dialogs it takes, instead, the dialogs around the windows (Open Photo,
// Save As, Page Setup, a question and a failed save), to see that they speak
// the language too.
//
// PROGRAM_DIR is a laid-out workspace (the build's bin folder), LANGUAGE
// "English" or "Portugues". The settings go to a folder of their own, so the
// user's stored choices stay as they are.
#include "app/MainWindow.h"
#include "catalogue/HairstylePlacement.h"
#include "components/platform/Dialogs.h"
#include "components/platform/IniLang.h"
#include "components/platform/ProgramName.h"
#include "core/CommandId.h"
#include "core/HairstyleLibrary.h"
#include "localization/LanguageChoice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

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
// Takes a picture of the next modal window that opens while run() runs, and closes it.
bool grabModal(const std::function<void()>& run, const QString& path) {
    bool taken = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll.stop();
        settle(600);
        taken = save(modal->grab().toImage(), 10'000, path);
        modal->close();
    });
    poll.start(50);
    run();
    return taken;
}

bool takeDialogs(MainWindow& window, const QString& programDir, const QDir& out) {
    bool ok = grabModal([&] { window.command(CommandId::OpenPhoto)->trigger(); },
                        out.filePath(QStringLiteral("open.png")));
    ok = grabModal([&] { window.command(CommandId::SaveAs)->trigger(); },
                   out.filePath(QStringLiteral("saveas.png"))) &&
         ok;
    ok = grabModal([&] { window.command(CommandId::PrintSetup)->trigger(); },
                   out.filePath(QStringLiteral("pagesetup.png"))) &&
         ok;
    ok = grabModal([&] { Dialogs::AskYesNo(&window, window.MessageText(QStringLiteral("Label6"))); },
                   out.filePath(QStringLiteral("question.png"))) &&
         ok;
    // A file where the folder should be: the save fails as on a folder that cannot be written.
    QFile(programDir + QStringLiteral("Photos/astronaut-portrait.jpg"))
        .copy(QDir::tempPath() + QStringLiteral("/velmora-not-a-folder.jpg"));
    Dialogs::SetSaveFileResponder([](const Dialogs::SaveRequest&) {
        return Dialogs::SaveAnswer{QDir::tempPath() + QStringLiteral("/velmora-not-a-folder.jpg/photo.jpg")};
    });
    ok = grabModal([&] { window.command(CommandId::SaveAs)->trigger(); },
                   out.filePath(QStringLiteral("savefailure.png"))) &&
         ok;
    Dialogs::SetSaveFileResponder({});
    QFile::remove(QDir::tempPath() + QStringLiteral("/velmora-not-a-folder.jpg"));
    return ok;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool dialogs = argc == 5 && qstrcmp(argv[4], "--dialogs") == 0;
    if (argc != 4 && !dialogs) {
        std::fprintf(stderr, "usage: %s PROGRAM_DIR English|Portugues OUTPUT_DIR [--dialogs]\n", argv[0]);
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

    // The language files name the program, not this tool.
    SetProgramName(QStringLiteral("Velmora9"));
    MainWindow window(programDir);
    window.resize(960, 620);
    window.show();
    settle(500);
    window.click(language == QLatin1String("Portugues") ? CommandId::Portuguese : CommandId::English);
    if (window.language()->component().currentLanguage() != language) {
        std::fprintf(stderr, "no language file for %s in %s\n", qPrintable(language), qPrintable(programDir));
        return 1;
    }

    Dialogs::SetOpenFileResponder([&programDir](const Dialogs::FileRequest&) {
        return programDir + QStringLiteral("Photos/astronaut-portrait.jpg");
    });
    window.command(CommandId::OpenPhoto)->trigger();
    Dialogs::SetOpenFileResponder({});
    window.placement()->PlaceHairstyle(
        HairstyleLibrary::HairstylePath(programDir, QStringLiteral("Styles4"), 0, 3));
    window.command(CommandId::FitToFace)->trigger(); // fitted, as a user would
    window.showSidePage(SidePage::Styles, true);
    settle(1500);
    if (dialogs)
        return takeDialogs(window, programDir, out) ? 0 : 1;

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
