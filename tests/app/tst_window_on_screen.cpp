// Starts the main window on a real X server and looks at what reaches the screen.
#include "app/MainWindow.h"
#include "components/RegistryStore.h"
#include "support/TestWorkspace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTest>

class WindowOnScreen : public QObject {
    Q_OBJECT
private slots:
    void showsTitledNonBlankWindow();
};

void WindowOnScreen::showsTitledNonBlankWindow() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TestWorkspace workspace;
    Registry::WriteValue(QStringLiteral("Version"), QStringLiteral("9.0"));

    TF_HAIR window(workspace.programDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);

    QCOMPARE(window.windowTitle(), QStringLiteral("Velmora 9.0 - Hairstyle Designer"));

    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    QVERIFY(!shot.isNull());
    shot.save(QStringLiteral("window_on_screen.png"));

    // A blank window has one colour; the frame, tabs and document area give many.
    const QImage image = shot.toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 4, qPrintable(QStringLiteral("only %1 colours on screen").arg(colours.size())));
}

QTEST_MAIN(WindowOnScreen)
#include "tst_window_on_screen.moc"
