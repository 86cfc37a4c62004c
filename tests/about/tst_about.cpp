// The about box as a user meets it: opened from Help > About, closed with the
// mouse or the keyboard, its product line following the installed version and
// its links handed to the desktop.
#include "about/AboutBox.h"
#include "about/HotLink.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/UrlOpening.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class About : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void productLineShowsInstalledVersion_data();
    void productLineShowsInstalledVersion();
    void existsBeforeItIsCalledAndShowsModally();
    void closes_data();
    void closes();
    void captionIsSetOnEveryActivation();
    void linksHandTheirTargetsToTheDesktop_data();
    void linksHandTheirTargetsToTheDesktop();
    void linkFollowsFromTheKeyboard();

private:
    AboutBox* box() const { return window->about(); }
    [[nodiscard]] bool openBox();

    QList<QUrl> opened;
};

void About::init() {
    setUp();
    opened.clear();
    UrlOpening::SetOpener([this](const QUrl& url) {
        opened.append(url);
        return true;
    });
}

void About::cleanup() {
    UrlOpening::SetOpener({});
    tearDown();
}

bool About::openBox() {
    if (!window && !startWindow())
        return false;
    window->command(CommandId::About)->trigger();
    if (!QTest::qWaitForWindowExposed(box()))
        return false;
    box()->activateWindow();
    return QTest::qWaitForWindowActive(box());
}

void About::productLineShowsInstalledVersion_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("productLine");
    QTest::newRow("missing") << false << QString() << "Velmora ";
    QTest::newRow("empty") << true << QString() << "Velmora ";
    QTest::newRow("set") << true << "9.0.4"
                         << "Velmora 9.0.4";
    QTest::newRow("free text") << true << "9.0 Salon"
                               << "Velmora 9.0 Salon";
    QTest::newRow("long") << true << "9.0.4 Salon"
                          << "Velmora 9.0.4 Salon";
    QTest::newRow("too long") << true << "9.0.4 Salon Edition"
                              << "Velmora 9.0.4 Salon Edition";
}

// The version is read once, when the box is created with the main window.
void About::productLineShowsInstalledVersion() {
    QFETCH(bool, stored);
    QFETCH(QString, version);
    QFETCH(QString, productLine);
    if (stored)
        QVERIFY(Registry::WriteValue(QStringLiteral("Version"), version));
    QVERIFY(openBox());
    QCOMPARE(box()->ProductName->text(), productLine);
    // The line stays beside OK: a longer version is drawn smaller; one too long
    // even at the smallest size gives way at its end and shows whole in the tool tip.
    QVERIFY(box()->ProductName->geometry().right() < box()->LbSpeedButton1->geometry().left());
    const QFont fitted = box()->ProductName->fittedFont();
    box()->ProductName->repaint();
    if (QFontMetrics(fitted).horizontalAdvance(productLine) <= box()->ProductName->width())
        QVERIFY(box()->ProductName->toolTip().isEmpty());
    else
        QCOMPARE(box()->ProductName->toolTip(), productLine);
    // Changing the value while the program runs does not change the box.
    QVERIFY(Registry::WriteValue(QStringLiteral("Version"), QStringLiteral("10.1")));
    box()->close();
    QVERIFY(openBox());
    QCOMPARE(box()->ProductName->text(), productLine);
}

void About::existsBeforeItIsCalledAndShowsModally() {
    QVERIFY(startWindow());
    QVERIFY(box());
    QVERIFY(!box()->isVisible());
    QCOMPARE(box()->objectName(), QStringLiteral("F_SOBRE"));
    QCOMPARE(box()->Label1->text(), QStringLiteral("Hairstyles for every face"));
    QVERIFY(openBox());
    QVERIFY(box()->isModal());
    QCOMPARE(box()->size(), QSize(219, 310));
    // Shown again, it is the same box.
    AboutBox* first = box();
    box()->close();
    QVERIFY(openBox());
    QCOMPARE(box(), first);
}

void About::closes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Escape from a link") << "escape-link";
    QTest::newRow("OK with the mouse") << "click";
    QTest::newRow("Alt+O") << "alt-o";
    QTest::newRow("Enter") << "enter";
}

void About::closes() {
    QFETCH(QString, how);
    QVERIFY(openBox());
    if (how == QLatin1String("escape")) {
        QTest::keyClick(box(), Qt::Key_Escape);
    } else if (how == QLatin1String("escape-link")) {
        box()->JvHotLink1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box()->JvHotLink1, Qt::Key_Escape);
    } else if (how == QLatin1String("click")) {
        QTest::mouseClick(box()->LbSpeedButton1, Qt::LeftButton);
    } else if (how == QLatin1String("alt-o")) {
        QTest::keyClick(box(), Qt::Key_O, Qt::AltModifier);
    } else {
        QTest::keyClick(box()->focusWidget() ? box()->focusWidget() : box(), Qt::Key_Return);
    }
    QTRY_VERIFY(!box()->isVisible());
    QVERIFY(opened.isEmpty());
    // Closing only hides it: it is still there for the next time.
    QVERIFY(window->about());
}

void About::captionIsSetOnEveryActivation() {
    QVERIFY(openBox());
    const QString caption = box()->windowTitle();
    QCOMPARE(caption, QStringLiteral("Velmora 9.0"));
    // A language file (or anything else) may have replaced it meanwhile.
    box()->setWindowTitle(QStringLiteral("Sobre"));
    box()->close();
    QVERIFY(openBox());
    QCOMPARE(box()->windowTitle(), caption);
}

void About::linksHandTheirTargetsToTheDesktop_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QUrl>("target");
    QTest::newRow("web") << "JvHotLink1"
                         << "https://velmora.example" << QUrl(QStringLiteral("https://velmora.example"));
    QTest::newRow("e-mail") << "JvHotLink2"
                            << "contato@velmora.example"
                            << QUrl(QStringLiteral("mailto:contato@velmora.example"));
}

void About::linksHandTheirTargetsToTheDesktop() {
    QFETCH(QString, link);
    QFETCH(QString, caption);
    QFETCH(QUrl, target);
    QVERIFY(openBox());
    auto* hotLink = box()->findChild<HotLink*>(link);
    QVERIFY(hotLink);
    QCOMPARE(hotLink->text(), caption);
    QCOMPARE(hotLink->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(hotLink, Qt::LeftButton, {}, QPoint(4, hotLink->height() / 2));
    QCOMPARE(opened, QList<QUrl>{target});
    // A click with the other button does nothing, and the box stays.
    QTest::mouseClick(hotLink, Qt::RightButton, {}, QPoint(4, hotLink->height() / 2));
    QCOMPARE(opened.size(), 1);
    QVERIFY(box()->isVisible());
}

void About::linkFollowsFromTheKeyboard() {
    QVERIFY(openBox());
    // Tab goes from OK to the web link, then the e-mail link.
    QCOMPARE(QApplication::focusWidget(), box()->LbSpeedButton1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box()->JvHotLink1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box()->JvHotLink2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:contato@velmora.example"))});
    QVERIFY(box()->isVisible());
}

QTEST_MAIN(About)
#include "tst_about.moc"
