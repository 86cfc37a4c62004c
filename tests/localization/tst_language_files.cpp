// The language files shipped beside the program: they identify themselves, every
// key addresses a text a window shows, and every text a window shows has a key,
// in both languages. A typo in a file or a new control without its texts fails here.
#include "about/AboutBox.h"
#include "app/MainWindow.h"
#include "clients/BeforeAfter.h"
#include "clients/ClientsPanel.h"
#include "clients/LooksComparison.h"
#include "components/platform/IniLang.h"
#include "components/platform/LanguageFile.h"
#include "components/platform/Wording.h"
#include "components/printing/PicturePrintDialog.h"
#include "components/printing/PicturePrinting.h"
#include "help/HelpWindow.h"
#include "preferences/PreferencesDialog.h"
#include "support/TestWorkspace.h"
#include "tools/HistoryWindow.h"
#include "tools/ScanDialog.h"
#include "wizard/StylesWizard.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <functional>

namespace {
// The program's windows, each by the section that translates it, and how to get
// one. A new window is one more line here.
using WindowFactory = std::function<QWidget*(MainWindow& main)>;
// Built once on first call and returned by reference, so the row indexes that the _data functions
// store keep pointing at the same entries in every test. The first element of each pair is both
// the language-file section and the object name that coversEveryWindow requires of the window.
// Some factories return windows that the main window already holds, and others build a new one;
// the tests decide from the parent which of these they must delete.
const QList<std::pair<const char*, WindowFactory>>& Windows() {
    static const QList<std::pair<const char*, WindowFactory>> windows{
        {"F_HAIR",
         [](MainWindow& main) -> QWidget* {
             // The main window itself is the F_HAIR window, so the tests must never delete it.
             return &main;
         }},
        {"F_OPCOES",
         [](MainWindow& main) -> QWidget* {
             return main.preferences();
         }},
        {"F_SOBRE",
         [](MainWindow& main) -> QWidget* {
             return main.about();
         }},
        {"F_AJUDA",
         [](MainWindow& main) -> QWidget* {
             return main.help();
         }},
        {"F_HISTORICO",
         [](MainWindow& main) -> QWidget* {
             return main.historyWindow();
         }},
        {"F_WIZARD",
         [](MainWindow& main) -> QWidget* {
             return new StylesWizard(main, &main);
         }},
        {"F_IMPRIMIR",
         [](MainWindow&) -> QWidget* {
             // Built without the main window, from a 4 by 3 RGB32 image and the shared printer.
             return new PicturePrintDialog(QImage(4, 3, QImage::Format_RGB32),
                                           PicturePrinting::SharedPrinter());
         }},
        {"F_CLIENTE",
         [](MainWindow& main) -> QWidget* {
             return new ClientDialog(&main);
         }},
        {"F_ANTESDEPOIS",
         [](MainWindow& main) -> QWidget* {
             return main.beforeAfter();
         }},
        {"F_COMPARAR",
         [](MainWindow& main) -> QWidget* {
             return main.comparison();
         }},
        {"F_SCAN",
         [](MainWindow& main) -> QWidget* {
             // Built with the main window and a fixed string argument.
             return new ScanDialog(main, QStringLiteral("test:0"));
         }},
    };
    return windows;
}

// The two shipped files; the _data functions make one row per file.
const char* const kFiles[] = {"English.ini", "Portugues.ini"};

// The path is the build-time workspace directory joined with the file name. When Load gives no
// value, a default LanguageFile is returned, so a missing or unreadable file shows up as failed
// comparisons rather than a stop.
LanguageFile LoadShipped(const QString& name) {
    return LanguageFile::Load(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + name).value_or(LanguageFile());
}
} // namespace

class LanguageFiles : public QObject {
    Q_OBJECT
private slots:
    void identifiesItself_data();
    void identifiesItself();
    void coversEveryWindow_data();
    void coversEveryWindow();
    void englishIsTheDesignedText_data();
    void englishIsTheDesignedText();
    void translationsKeepTheirPlaceholders();
    void shownNamesAgreeWithTheButtons_data();
    void shownNamesAgreeWithTheButtons();
    void everySentenceHasALabelOfItsOwn();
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
    const LanguageFile ini = LoadShipped(file);
    // Both Ident values are checked because switching ignores a file whose IdName is not the
    // running program's name, as the switching tests show with a changed IdName.
    QCOMPARE(ini.value(QStringLiteral("Ident"), QStringLiteral("Language")), language);
    QCOMPARE(ini.value(QStringLiteral("Ident"), QStringLiteral("IdName")), QStringLiteral("Velmora9"));
    // Every section is a window's.
    for (const QString& section : ini.sections()) {
        // Only Ident and the sections of listed windows are accepted, so a misspelt section fails
        // with its own name as the message.
        const bool known = section == QLatin1String("Ident") ||
                           std::any_of(Windows().cbegin(), Windows().cend(), [&section](const auto& w) {
                               return section == QLatin1String(w.first);
                           });
        QVERIFY2(known, qPrintable(section));
    }
}

void LanguageFiles::coversEveryWindow_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("window");
    // One row per file and window: 2 files by 11 windows give 22 rows, named like "English.ini
    // F_HAIR".
    for (const char* file : kFiles)
        for (int i = 0; i < Windows().size(); ++i)
            QTest::addRow("%s %s", file, Windows().at(i).first) << QString::fromLatin1(file) << i;
}

void LanguageFiles::coversEveryWindow() {
    QFETCH(QString, file);
    QFETCH(int, window);
    // Each row gets a fresh workspace and main window, so no earlier row's language or windows
    // carry over.
    TestWorkspace ws;
    MainWindow main(ws.programDir());
    QWidget* shown = Windows().at(window).second(main);
    QVERIFY(shown);
    // A window with a parent, or the main window itself, is left to its owner; only a parentless
    // new window is deleted here when the row ends.
    std::unique_ptr<QWidget> owned(shown->parent() || shown == &main ? nullptr : shown);
    const QString section = QLatin1String(Windows().at(window).first);
    // The object name must match the section, because windows made later are translated by that
    // name alone.
    QCOMPARE(shown->objectName(), section);

    const LanguageFile ini = LoadShipped(file);
    const QStringList keys = ini.keys(section);
    QVERIFY2(!keys.isEmpty(), qPrintable(section));
    QStringList faults;
    for (const QString& key : keys) {
        // The check runs both ways: each key must address a control text in this window, and
        // below, each translatable text of the window must have a key.
        if (!IniLang::Addresses(shown, key))
            faults.append(QStringLiteral("no such control text: ") + key);
        if (ini.value(section, key).isEmpty())
            faults.append(QStringLiteral("empty: ") + key);
    }
    for (const IniLang::Text& text : IniLang::TranslatableTexts(shown))
        if (!keys.contains(text.key))
            faults.append(QStringLiteral("no key: %1=%2").arg(text.key, text.text));
    // All faults are printed before the single check, so one run lists every problem in the file
    // instead of only the first.
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "see the warnings above");
}

void LanguageFiles::englishIsTheDesignedText_data() {
    QTest::addColumn<int>("window");
    // One row per window, English only, named by the section.
    for (int i = 0; i < Windows().size(); ++i)
        QTest::newRow(Windows().at(i).first) << i;
}

// Switching back to English must give exactly what the windows were designed with.
void LanguageFiles::englishIsTheDesignedText() {
    QFETCH(int, window);
    TestWorkspace ws;
    MainWindow main(ws.programDir());
    QWidget* shown = Windows().at(window).second(main);
    std::unique_ptr<QWidget> owned(shown->parent() || shown == &main ? nullptr : shown);
    const QString section = QLatin1String(Windows().at(window).first);
    const LanguageFile ini = LoadShipped(QStringLiteral("English.ini"));
    QStringList faults;
    // Every translatable text, as the window was built, must equal the English file's value for
    // its key, word for word.
    for (const IniLang::Text& text : IniLang::TranslatableTexts(shown))
        if (ini.value(section, text.key) != text.text)
            faults.append(QStringLiteral("%1: designed \"%2\", file \"%3\"")
                              .arg(text.key, text.text, ini.value(section, text.key)));
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "see the warnings above");
}

// A translation that drops or adds a %1 shows the wrong thing, or the raw marker.
void LanguageFiles::translationsKeepTheirPlaceholders() {
    const LanguageFile english = LoadShipped(QStringLiteral("English.ini"));
    const LanguageFile portuguese = LoadShipped(QStringLiteral("Portugues.ini"));
    // Matches a percent sign and one digit from 1 to 9; in "%10" it finds "%1".
    static const QRegularExpression marker(QStringLiteral("%[1-9]"));
    const auto markers = [](const QString& text) {
        QStringList found;
        for (auto it = marker.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        // Sorting and removing duplicates make order and repeats irrelevant: "%2 of %1" and "%1,
        // %2, %1" both give the list %1, %2.
        found.sort();
        found.removeDuplicates();
        return found;
    };
    QStringList faults;
    // Only the English file's sections and keys are visited; keys found only in the Portuguese
    // file are not compared.
    for (const QString& section : english.sections())
        for (const QString& key : english.keys(section))
            if (markers(english.value(section, key)) != markers(portuguese.value(section, key)))
                faults << key;
    for (const QString& fault : faults)
        qWarning("placeholders differ: %s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(), "see the warnings above");
}

void LanguageFiles::shownNamesAgreeWithTheButtons_data() {
    QTest::addColumn<QString>("file");
    for (const char* file : kFiles)
        QTest::newRow(file) << QString::fromLatin1(file);
}

// The library's folders and types are named in captions and titles from one
// set of texts and on the buttons' hints from another: both must say the same.
void LanguageFiles::shownNamesAgreeWithTheButtons() {
    QFETCH(QString, file);
    const LanguageFile ini = LoadShipped(file);
    const QString section = QStringLiteral("F_HAIR");
    // buttons and names are parallel arrays: entry i of one belongs with entry i of the other, for
    // example BTCC with "Short and Light".
    const char* const buttons[] = {"BTS1", "BTS2", "BTS3", "BTS4", "BTS5", "BTUS", "BTCC",
                                   "BTCE", "BTMC", "BTME", "BTLC", "BTLE", "BTFM"};
    const char* const names[] = {
        "Styles1",        "Styles2",         "Styles3",        "Styles4",          "Styles5",
        "User",           "Short and Light", "Short and Dark", "Medium and Light", "Medium and Dark",
        "Long and Light", "Long and Dark",   "For Men"};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        // The Wording entry is found by its English text, and its label is what names the caption
        // key below.
        const auto entry =
            std::find_if(Wording::Entries().begin(), Wording::Entries().end(),
                         [&](const Wording::Entry& e) { return qstrcmp(e.english, names[i]) == 0; });
        QVERIFY2(entry != Wording::Entries().end(), names[i]);
        const QString hint =
            ini.value(section, section + QStringLiteral(".%1.Hint").arg(QLatin1String(buttons[i])));
        const QString shown =
            ini.value(section, section + QStringLiteral(".%1.Caption").arg(QLatin1String(entry->label)));
        // For i = 6 this compares F_HAIR.BTCC.Hint with F_HAIR.<label>.Caption, taking the label
        // from the entry whose English text is "Short and Light", both read from the same file.
        QCOMPARE(shown, hint);
    }
}

// Each sentence is found by its English text and shown from its own label.
void LanguageFiles::everySentenceHasALabelOfItsOwn() {
    TestWorkspace ws;
    MainWindow main(ws.programDir());
    QSet<QString> labels;
    // Only the main window's direct child labels are checked; labels with no object name are
    // skipped, and a second label with the same name fails with that name.
    for (const QLabel* label : main.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->objectName().isEmpty())
            continue;
        QVERIFY2(!labels.contains(label->objectName()), qPrintable(label->objectName()));
        labels.insert(label->objectName());
    }
    QSet<QString> english;
    // Each English sentence must be unique, and the main window, as created here, must show it
    // from its label through MessageText.
    for (const Wording::Entry& e : Wording::Entries()) {
        QVERIFY2(!english.contains(QString::fromUtf8(e.english)), e.english);
        english.insert(QString::fromUtf8(e.english));
        QCOMPARE(main.MessageText(QLatin1String(e.label)), QString::fromUtf8(e.english));
    }
}

QTEST_MAIN(LanguageFiles)
#include "tst_language_files.moc"
