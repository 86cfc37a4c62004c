// The language files shipped beside the program: their identity, and that every
// key addresses a control of the main window that exists, so a typo in a file
// cannot silently leave a text untranslated.
#include "app/MainWindow.h"
#include "support/TestWorkspace.h"

#include <QAction>
#include <QSettings>
#include <QTest>

class LanguageFiles : public QObject {
    Q_OBJECT
private slots:
    void identifiesItself_data();
    void identifiesItself();
    void keysAddressExistingControls_data();
    void keysAddressExistingControls();
    void dialogKeysAddressItsControls_data();
    void dialogKeysAddressItsControls();
};

void LanguageFiles::identifiesItself_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English.ini"
                             << "English";
    QTest::newRow("Portuguese") << "Portugues.ini"
                                << "Portugues";
}

void LanguageFiles::identifiesItself() {
    QFETCH(QString, file);
    QFETCH(QString, language);
    QSettings ini(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + file, QSettings::IniFormat);
    QCOMPARE(ini.status(), QSettings::NoError);
    QCOMPARE(ini.value(QStringLiteral("Ident/Language")).toString(), language);
    QCOMPARE(ini.value(QStringLiteral("Ident/IdName")).toString(), QStringLiteral("Velmora9"));
}

void LanguageFiles::keysAddressExistingControls_data() {
    identifiesItself_data();
}

void LanguageFiles::keysAddressExistingControls() {
    QFETCH(QString, file);
    TestWorkspace ws;
    TF_HAIR window(ws.programDir());
    QSettings ini(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("F_HAIR"));
    const QStringList keys = ini.childKeys();
    QVERIFY(keys.size() > 50);
    for (const QString& key : keys) {
        const QStringList parts = key.split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0), QStringLiteral("F_HAIR"));
        QVERIFY2(parts.at(2) == QLatin1String("Caption") || parts.at(2) == QLatin1String("Hint"),
                 qPrintable(key));
        const bool exists = window.findChild<QObject*>(parts.at(1)) != nullptr;
        QVERIFY2(exists, qPrintable(key));
        QVERIFY2(!ini.value(key).toString().isEmpty(), qPrintable(key));
    }
    // Every command's caption or hint is in the file.
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.isEmpty() || action->isSeparator() || name.startsWith(QLatin1String("qt_")))
            continue;
        const bool listed = keys.contains(QStringLiteral("F_HAIR.%1.Caption").arg(name)) ||
                            keys.contains(QStringLiteral("F_HAIR.%1.Hint").arg(name));
        QVERIFY2(listed, qPrintable(name));
    }
}

void LanguageFiles::dialogKeysAddressItsControls_data() {
    identifiesItself_data();
}

// The preferences dialog's section: its caption and the texts of its own
// controls (which share some names with the main window's, such as BTS1).
void LanguageFiles::dialogKeysAddressItsControls() {
    QFETCH(QString, file);
    TestWorkspace ws;
    TF_HAIR window(ws.programDir());
    QWidget* dialog = window.findChild<QWidget*>(QStringLiteral("F_OPCOES"));
    QVERIFY(dialog);
    QSettings ini(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("F_OPCOES"));
    const QStringList keys = ini.childKeys();
    QVERIFY(keys.contains(QStringLiteral("F_OPCOES.Caption")));
    QVERIFY(keys.contains(QStringLiteral("F_OPCOES.BT_GRAVAR.Caption")));
    for (const QString& key : keys) {
        QVERIFY2(!ini.value(key).toString().isEmpty(), qPrintable(key));
        const QStringList parts = key.split(QLatin1Char('.'));
        QCOMPARE(parts.at(0), QStringLiteral("F_OPCOES"));
        if (parts.size() == 2) {
            QCOMPARE(parts.at(1), QStringLiteral("Caption"));
            continue;
        }
        QCOMPARE(parts.size(), 3);
        QVERIFY2(parts.at(2) == QLatin1String("Caption") || parts.at(2) == QLatin1String("Hint"),
                 qPrintable(key));
        QVERIFY2(dialog->findChild<QObject*>(parts.at(1)) != nullptr, qPrintable(key));
    }
}

QTEST_MAIN(LanguageFiles)
#include "tst_language_files.moc"
