#include "app/DisplayCheck.h"
#include "app/InstallRegistration.h"
#include "app/MainWindow.h"
#include "components/FileSizeSignal.h"
#include "core/DocumentSource.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <cstdio>
#include <cstring>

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

    TF_HAIR mainWindow(QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'));
    // Without a window manager (a bare virtual display) maximising does nothing; take the screen ourselves.
    if (QScreen* screen = mainWindow.screen())
        mainWindow.setGeometry(screen->availableGeometry());
    mainWindow.showMaximized();
    mainWindow.activateWindow();

    // Photos named on the command line open as documents, as from Open Photo.
    const QStringList photos = app.arguments().mid(1);
    for (const QString& photo : photos) {
        mainWindow.CreateDocument(DocumentSource::FromFile(QFileInfo(photo).absoluteFilePath()));
    }
    return app.exec();
}
