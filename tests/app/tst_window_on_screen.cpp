// Starts the program on a real X server and looks at what reaches the screen.
#include "app/MainWindow.h"
#include "components/platform/RegistryStore.h"
#include "support/TestWorkspace.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}
} // namespace

class WindowOnScreen : public QObject {
    Q_OBJECT
private slots:
    void mainWindowIsTitledAndNotBlank();
    void programStartsWithItsWorkspace();
};

void WindowOnScreen::mainWindowIsTitledAndNotBlank() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TestWorkspace workspace;
    Registry::WriteValue(QStringLiteral("Version"), QStringLiteral("9.0"));

    MainWindow window(workspace.programDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);

    QCOMPARE(window.windowTitle(), QStringLiteral("Velmora 9.0 - Hairstyle Designer"));
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QVERIFY(!shot.isNull());
    shot.save(QStringLiteral("window_on_screen.png"));
    // A blank window has one colour; the frame, tabs and document area give many.
    const int colours = distinctColours(shot.toImage());
    QVERIFY2(colours > 4, qPrintable(QStringLiteral("only %1 colours on screen").arg(colours)));
}

void WindowOnScreen::programStartsWithItsWorkspace() {
    // The built program, beside its sample workspace, with a settings store of its own.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(VELMORA_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QImage shot;
    // Wait until the window and its thumbnails are on the screen.
    for (int i = 0; i < 50 && distinctColours(shot) <= 100; ++i) {
        QTest::qWait(200);
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    program.terminate();
    program.waitForFinished(5000);
    shot.save(QStringLiteral("program_on_screen.png"));
    QCOMPARE(shot.size(), screen.size());
    QVERIFY(shot != before);
    QVERIFY2(distinctColours(shot) > 20, "the program's window did not appear");
}

QTEST_MAIN(WindowOnScreen)
#include "tst_window_on_screen.moc"
