#include "app/DisplayCheck.h"
#include "app/InstallRegistration.h"
#include "app/MainWindow.h"
#include "app/PackagedWorkspace.h"
#include "components/platform/Dialogs.h"
#include "components/platform/FileSizeSignal.h"
#include "components/platform/SingleInstance.h"
#include "localization/MessageLabels.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {
// The running copy took the connection but not the photos.
void ShowNoAnswer() {
    QWidget texts; // the message texts are labels of a window
    MessageLabels::Create(&texts);
    Dialogs::ShowError(nullptr, MessageLabels::Text(&texts, QStringLiteral("Label57")));
}
} // namespace

int main(int argc, char* argv[]) {
    IgnoreFileSizeSignal();
    // The installer's share: store the values the program expects to find.
    if (argc == 2 && std::strcmp(argv[1], "--register-install") == 0) {
        QCoreApplication app(argc, argv);
        RegisterInstallation();
        return 0;
    }
    const QString explanation = MissingDisplayExplanation(QString::fromLocal8Bit(argv[0]));
    if (!explanation.isEmpty()) {
        std::fputs(explanation.toLocal8Bit().constData(), stderr);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora 9.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora9"));

    // A portable copy works in its own folder; the packaged one in the user's.
    const PackagedWorkspace::Resolution workspace =
        PackagedWorkspace::ResolveProgramDir(QCoreApplication::applicationDirPath());
    if (workspace.packaged && workspace.error.isEmpty())
        RegisterInstallation(); // no installer ran as this user

    // Photos named on the command line (or by a file manager's "Open with").
    QStringList photos;
    for (const QString& photo : app.arguments().mid(1))
        photos.append(QFileInfo(photo).absoluteFilePath());

    // One copy per user and workspace, so that two never write the same gallery:
    // a copy already running takes the photos and comes to the front.
    SingleInstance instance(SingleInstance::ServerName(workspace.programDir));
    if (instance.handOver(photos))
        return 0;
    switch (instance.listen()) {
    case SingleInstance::Listen::Listening:
        break;
    case SingleInstance::Listen::OtherCopyAnswers:
        // Started at the same moment as this one, or busy: try once more, and
        // never run beside it.
        if (instance.handOver(photos))
            return 0;
        ShowNoAnswer();
        return 1;
    case SingleInstance::Listen::Failed: // no socket: run alone, unguarded
        std::fprintf(stderr, "Velmora: %s\n", qPrintable(instance.errorString()));
        break;
    }

    MainWindow mainWindow(workspace.programDir);
    // Without a window manager (a bare virtual display) maximising does nothing; take the screen ourselves.
    if (QScreen* screen = mainWindow.screen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    mainWindow.activateWindow();
    QObject::connect(&instance, &SingleInstance::filesReceived, &mainWindow, &MainWindow::OpenHandedPhotos);

    if (!workspace.error.isEmpty())
        Dialogs::ShowError(&mainWindow,
                           mainWindow.MessageText(QStringLiteral("Label56")).arg(workspace.error));
    // Photos named on the command line open as documents, as from Open Photo.
    for (const QString& photo : std::as_const(photos))
        mainWindow.OpenPhotoFile(photo);
    return app.exec();
}
