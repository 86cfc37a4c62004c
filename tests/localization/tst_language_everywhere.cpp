// In the language chosen, everything the program shows speaks it: its windows,
// the toolkit's dialogs around them and every message of the paths that fail.
// Each row drives one window or one failure as a user would and looks for
// common words of the other language in what appears on screen.
#include "components/platform/Dialogs.h"
#include "components/printing/PicturePrintDialog.h"
#include "components/printing/PicturePrinting.h"
#include "components/scanning/SaneScanner.h"
#include "localization/ToolkitLanguage.h"
#include "preferences/PreferencesDialog.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramFixture.h"
#include "wizard/StylesWizard.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Short words that mark a sentence as English or as Portuguese and that the
// other language does not use (so "no", "a" and "do" are in neither list).
const QStringList kEnglishWords{
    QStringLiteral("the"),   QStringLiteral("is"),     QStringLiteral("are"),   QStringLiteral("cannot"),
    QStringLiteral("could"), QStringLiteral("not"),    QStringLiteral("and"),   QStringLiteral("of"),
    QStringLiteral("with"),  QStringLiteral("this"),   QStringLiteral("was"),   QStringLiteral("be"),
    QStringLiteral("yes"),   QStringLiteral("cancel"), QStringLiteral("look"),  QStringLiteral("file"),
    QStringLiteral("files"), QStringLiteral("save"),   QStringLiteral("open"),  QStringLiteral("picture"),
    QStringLiteral("found"), QStringLiteral("there"),  QStringLiteral("name"),  QStringLiteral("folder"),
    QStringLiteral("short"), QStringLiteral("user"),   QStringLiteral("print"), QStringLiteral("page"),
};
// Each list is matched against words lowercased by wordsOf, so every entry here is lowercase;
// accented entries such as "não" and "é" work because the splitter keeps any Unicode letter as
// part of a word.
const QStringList kPortugueseWords{
    QStringLiteral("não"),     QStringLiteral("de"),         QStringLiteral("da"),
    QStringLiteral("das"),     QStringLiteral("dos"),        QStringLiteral("com"),
    QStringLiteral("para"),    QStringLiteral("foto"),       QStringLiteral("arquivo"),
    QStringLiteral("imagem"),  QStringLiteral("pasta"),      QStringLiteral("salvar"),
    QStringLiteral("abrir"),   QStringLiteral("sim"),        QStringLiteral("cancelar"),
    QStringLiteral("nenhum"),  QStringLiteral("é"),          QStringLiteral("curto"),
    QStringLiteral("usuário"), QStringLiteral("impressora"),
};

// The texts a window shows: its caption and, for every control a user can
// see, its caption, hint, items and column headings.
QStringList shownTexts(QWidget* root) {
    // The window's own caption comes first even when the window is not yet shown; empty captions
    // are dropped at the end.
    QStringList texts{root->windowTitle()};
    // findChildren returns only descendants, so the root is prepended to have its tool tip and its
    // own text read too.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Children hidden relative to the root are skipped; the root itself never is, because
        // isVisibleTo on itself would depend on the window being shown.
        if (w != root && !w->isVisibleTo(root))
            continue;
        // Every visible widget contributes its tool tip, usually an empty string that is removed
        // at the end.
        texts << w->toolTip();
        // These four classes are unrelated, so at most one branch of this chain matches a given
        // widget.
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        // Combo items, tab texts, headers and spin boxes are separate checks, since they need a
        // loop or sit outside the chain above; all combo items are read, not only the current one.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        // A header without a model has no texts; headerData is read with its default display role
        // in the header's own orientation.
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        // The spin box's text is its value as formatted by the current locale, so a decimal
        // separator is read like any other shown text.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            texts << spin->text();
    }
    // Commands: the menus and their items, the tool buttons' hints.
    for (QAction* action : root->findChildren<QAction*>())
        if (!action->objectName().isEmpty() && action->isVisible())
            texts << action->text() << action->toolTip();
    // Empty strings are removed so a window with nothing to say yields an empty list, which
    // noWordOfTheOtherLanguage reports as nothing shown.
    texts.removeAll(QString());
    return texts;
}

// The words of the list that appear in the texts, each with the text it is in.
// Paths and file names are not language; nor is what the system says about a
// failure (errno texts), which our sentence carries after its own words.
QStringList wordsOf(const QStringList& texts, const QStringList& words, const QStringList& systemTexts) {
    // Tokens containing a slash or backslash, or ending in a dot and two to four letters, are
    // taken as paths or file names; for example "Photos/plain.jpg/inside.jpg" is removed as one
    // token.
    static const QRegularExpression path(QStringLiteral(R"([^\s"]*[/\\][^\s"]*|[^\s"]+\.[a-zA-Z]{2,4}\b)"));
    // Any run of non-letters splits words; \p{L} keeps accented letters inside a word.
    static const QRegularExpression notLetters(QStringLiteral(R"([^\p{L}]+)"));
    QStringList found;
    for (const QString& text : texts) {
        QString plain = text;
        // Mnemonic ampersands go first, so "&Save" becomes "Save" and lowercases to the listed
        // "save".
        plain.remove(QLatin1Char('&'));
        // System texts are removed as exact substrings before paths and splitting, so words of an
        // errno message never count for either language.
        for (const QString& system : systemTexts)
            plain.remove(system);
        plain.remove(path);
        // Every occurrence is reported, so a word repeated in one text appears once per
        // occurrence, each paired with its whole original text.
        for (const QString& word : plain.split(notLetters, Qt::SkipEmptyParts))
            if (words.contains(word.toLower()))
                found << QStringLiteral("\"%1\" in: %2").arg(word, text);
    }
    // An empty result means none of the listed words was found in any text.
    return found;
}

// The message is the C library's text for the code in the process's current C locale, decoded from
// the local 8-bit encoding; it is only used to be stripped from what is checked.
QString systemText(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Acts on the modal window that find() returns while a modal loop runs; gives
// up after a while by closing whatever is modal, so a broken path fails the
// test instead of hanging it.
class ModalDriver : public QObject {
public:
    // The driver polls while the modal dialog's own event loop runs, which is what lets the timer
    // fire at all while exec blocks the caller.
    ModalDriver(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
        : m_find(std::move(find)), m_act(std::move(act)) {
        m_clock.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The timer is stopped before acting so act runs only once, even if it spins another
            // event loop, as a mouse click that opens a dialog would.
            if (QWidget* w = m_find()) {
                m_timer.stop();
                m_acted = true;
                m_act(w);
            } else if (m_clock.elapsed() > 30'000) {
                m_timer.stop();
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            }
        });
        // A 5 ms poll makes the driver find the window almost as soon as it appears.
        m_timer.start(5);
    }
    bool acted() const { return m_acted; }

private:
    std::function<QWidget*()> m_find;
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    QElapsedTimer m_clock;
    // False until act has run; stays false when the driver gave up.
    bool m_acted = false;
};

// With T as QDialog this matches any modal dialog; a modal window of another type, or one not yet
// visible, gives null so the driver keeps polling.
template <typename T> QWidget* visibleModal() {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    return w && w->isVisible() ? w : nullptr;
}

} // namespace

// The fixture is a private base; window, ws, dialogs, setUp, tearDown, startWindow and
// clickCommand used below come from it.
class LanguageEverywhere : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void noWordOfTheOtherLanguage_data();
    void noWordOfTheOtherLanguage();
    void numbersFollowTheLanguage_data();
    void numbersFollowTheLanguage();
    void missingToolkitTranslationIsSaidOnce();

private:
    // What each window or failure shows; systemTexts collects what the system
    // said, which is allowed to stay in its own language.
    using Scenario = std::function<QStringList(LanguageEverywhere&, QStringList& systemTexts)>;
    // The list is built once; data rows store its indexes, so a scenario's position is what ties a
    // row to its lambda.
    static const QList<std::pair<const char*, Scenario>>& Scenarios();

    // Returns null when no document became active, which each scenario turns into a "(no photo)"
    // text.
    Document* openPhoto();
    QStringList modalTexts(const std::function<void()>& open, const std::function<QWidget*()>& find);
    QStringList errorsAndInformation() const { return dialogs->errors + dialogs->informations; }

    // Kept for the whole test case so the configuration directory named in SANE_CONFIG_DIR exists
    // whenever SANE reads it.
    QTemporaryDir m_saneConfig;
};

void LanguageEverywhere::initTestCase() {
    // A SANE that knows no backend: no scanner is found. SANE reads the
    // variable once per process, before its first use.
    QVERIFY(m_saneConfig.isValid());
    // Opening write-only creates an empty dll.conf, so no backend is listed; the file closes when
    // dll leaves scope.
    QFile dll(m_saneConfig.filePath(QStringLiteral("dll.conf")));
    QVERIFY(dll.open(QIODevice::WriteOnly));
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(m_saneConfig.path()));
    Sane::HelperOptions options;
    options.program = QStringLiteral(VELMORA_SCAN_HELPER);
    Sane::SetHelperOptions(options);
}

// Both language files are copied into the fresh workspace before the window starts, so either
// language can be chosen by command.
void LanguageEverywhere::init() {
    setUp();
    for (const char* name : {"English.ini", "Portugues.ini"})
        QVERIFY(QFile::copy(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + QLatin1String(name),
                            ws->path(QLatin1String(name))));
    QVERIFY(startWindow());
}

void LanguageEverywhere::cleanup() {
    // The shared printer outlives each test, so an output file name set during one test is cleared
    // before the next.
    PicturePrinting::SharedPrinter().setOutputFileName(QString());
    tearDown();
}

Document* LanguageEverywhere::openPhoto() {
    dialogs->nextOpenFile = ws->addPhoto(QStringLiteral("anna.jpg"), 300, 400, QColor(200, 170, 150));
    window->command(CommandId::OpenPhoto)->trigger();
    return window->activeDocument();
}

// Opens a modal window with the test's answers out of the way, reads what it
// shows and closes it.
QStringList LanguageEverywhere::modalTexts(const std::function<void()>& open,
                                           const std::function<QWidget*()>& find) {
    // Filled by the driver's callback, which also closes the window so the modal call returns.
    QStringList texts;
    ModalDriver driver(find, [&texts](QWidget* w) {
        texts = shownTexts(w);
        w->close();
    });
    // The guard is made before the reset, so a fresh recorder is restored on every way out of this
    // function.
    const auto restore = qScopeGuard([this] { dialogs = std::make_unique<DialogRecorder>(); });
    // With no recorder, the program shows its real dialogs; the driver, already polling, reads and
    // closes them.
    dialogs.reset(); // the real dialogs, not the recorder's answers
    open();
    // Without this marker an unseen window would give an empty list.
    if (!driver.acted())
        texts << QStringLiteral("(the window never appeared)");
    return texts;
}

const QList<std::pair<const char*, LanguageEverywhere::Scenario>>& LanguageEverywhere::Scenarios() {
    using T = LanguageEverywhere;
    static const QList<std::pair<const char*, Scenario>> scenarios{
        {"main window with the Styles tab",
         [](T& t, QStringList&) {
             t.window->showSidePage(SidePage::Styles, true);
             return shownTexts(t.window.get());
         }},
        {"open a damaged photo",
         [](T& t, QStringList&) {
             // Bytes that are not a JPEG are written under a .jpg name, so opening it must fail
             // and say so through a recorded error.
             const QString broken = t.ws->path(QStringLiteral("Photos/broken.jpg"));
             QFile file(broken);
             if (file.open(QIODevice::WriteOnly))
                 file.write("this is no JPEG at all");
             file.close();
             t.dialogs->nextOpenFile = broken;
             t.window->command(CommandId::OpenPhoto)->trigger();
             return t.errorsAndInformation();
         }},
        {"save to a folder that cannot be written",
         [](T& t, QStringList& system) {
             if (!t.openPhoto())
                 return QStringList{QStringLiteral("(no photo)")};
             // A file where the folder should be: no user can write there, root included.
             t.ws->addPhoto(QStringLiteral("plain.jpg"), 8, 8, Qt::white);
             // A path under a regular file fails with ENOTDIR whatever the user's rights; that
             // system text is allowed to stay untranslated.
             t.dialogs->nextSaveFile = t.ws->path(QStringLiteral("Photos/plain.jpg/inside.jpg"));
             t.window->command(CommandId::SaveAs)->trigger();
             system << systemText(ENOTDIR);
             return t.errorsAndInformation();
         }},
        {"export to a full folder",
         [](T& t, QStringList& system) {
             if (!t.openPhoto())
                 return QStringList{QStringLiteral("(no photo)")};
             t.dialogs->nextSaveFile = t.ws->path(QStringLiteral("Gallery/full.png"));
             // The limit holds while the export runs and ends with the lambda; EFBIG or ENOSPC may
             // be what the system reports, so both texts are allowed.
             const FileSizeLimit full(512);
             t.window->command(CommandId::ExportFullSize)->trigger();
             system << systemText(EFBIG) << systemText(ENOSPC);
             return t.errorsAndInformation();
         }},
        {"acquire with no scanner",
         [](T& t, QStringList&) {
             // SANE was configured in initTestCase with no backends, so acquiring finds no scanner
             // and the message is recorded.
             t.window->command(CommandId::TwainAcquire)->trigger();
             return t.errorsAndInformation();
         }},
        {"print with no printer",
         [](T& t, QStringList&) {
             if (!t.openPhoto())
                 return QStringList{QStringLiteral("(no photo)")};
             QStringList shown;
             ModalDriver driver([] { return visibleModal<PicturePrintDialog>(); },
                                [&shown](QWidget* dialog) {
                                    shown = shownTexts(dialog);
                                    QTest::mouseClick(
                                        dialog->findChild<QPushButton*>(QStringLiteral("BtnOK")),
                                        Qt::LeftButton);
                                    if (dialog->isVisible())
                                        static_cast<QDialog*>(dialog)->reject();
                                });
             t.window->command(CommandId::Print)->trigger();
             // The print dialog's texts plus any message recorded after OK.
             return shown + t.errorsAndInformation();
         }},
        {"styles creator with no photo",
         [](T& t, QStringList&) {
             // The wizard lives on the stack only for this scenario; it is shown so its children
             // count as visible.
             StylesWizard wizard(*t.window, t.window.get());
             wizard.show();
             return shownTexts(&wizard);
         }},
        {"question with Yes and No",
         [](T& t, QStringList&) {
             const QString question = t.window->MessageText(QStringLiteral("Label6"));
             return t.modalTexts([&t, question] { Dialogs::AskYesNo(t.window.get(), question); },
                                 [] { return visibleModal<QDialog>(); });
         }},
        {"Open Photo dialog",
         [](T& t, QStringList&) {
             return t.modalTexts([&t] { t.window->command(CommandId::OpenPhoto)->trigger(); },
                                 [] { return visibleModal<QDialog>(); });
         }},
        {"Save As dialog",
         [](T& t, QStringList&) {
             if (!t.openPhoto())
                 return QStringList{QStringLiteral("(no photo)")};
             return t.modalTexts([&t] { t.window->command(CommandId::SaveAs)->trigger(); },
                                 [] { return visibleModal<QDialog>(); });
         }},
        {"Page Setup",
         [](T& t, QStringList&) {
             return t.modalTexts([&t] { t.window->command(CommandId::PrintSetup)->trigger(); },
                                 [] { return visibleModal<QPageSetupDialog>(); });
         }},
        {"preferences",
         [](T& t, QStringList&) {
             // Shown first so its children pass the visibility check in shownTexts.
             t.window->preferences()->show();
             return shownTexts(t.window->preferences());
         }},
    };
    return scenarios;
}

void LanguageEverywhere::noWordOfTheOtherLanguage_data() {
    QTest::addColumn<int>("scenario");
    QTest::addColumn<bool>("portuguese");
    // Every scenario runs once per language, giving twice as many rows as scenarios.
    for (const bool portuguese : {true, false})
        for (int i = 0; i < Scenarios().size(); ++i)
            QTest::addRow("%s, %s", portuguese ? "Portuguese" : "English", Scenarios().at(i).first)
                << i << portuguese;
}

void LanguageEverywhere::noWordOfTheOtherLanguage() {
    QFETCH(int, scenario);
    QFETCH(bool, portuguese);
    // The language is switched through its command before the scenario runs, as a user would.
    clickCommand(portuguese ? CommandId::Portuguese : CommandId::English);
    QStringList system;
    const QStringList shown = Scenarios().at(scenario).second(*this, system);
    QVERIFY2(!shown.isEmpty(), "nothing was shown");
    qInfo("%s", qPrintable(shown.join(" | ")));
    // At least one word of the chosen language is required, so texts holding no known word, or
    // only the never-appeared marker in the other language, cannot pass.
    const QStringList own = wordsOf(shown, portuguese ? kPortugueseWords : kEnglishWords, system);
    QVERIFY2(!own.isEmpty(), qPrintable(QStringLiteral("not in the language chosen: ") + shown.join(" | ")));
    const QStringList foreign = wordsOf(shown, portuguese ? kEnglishWords : kPortugueseWords, system);
    // Each foreign word is printed before failing, so a single run lists all of them.
    for (const QString& word : foreign)
        qWarning("%s", qPrintable(word));
    QVERIFY2(foreign.isEmpty(), "words of the other language, see the warnings above");
}

void LanguageEverywhere::numbersFollowTheLanguage_data() {
    QTest::addColumn<bool>("portuguese");
    QTest::addColumn<QString>("gamma");
    // Portuguese writes one as "1,00" with a decimal comma, English as "1.00".
    QTest::newRow("Portuguese") << true << "1,00";
    QTest::newRow("English") << false << "1.00";
}

// The print dialog's gamma box, made after the switch as the user opens it.
void LanguageEverywhere::numbersFollowTheLanguage() {
    QFETCH(bool, portuguese);
    QFETCH(QString, gamma);
    clickCommand(portuguese ? CommandId::Portuguese : CommandId::English);
    // The dialog is built after the switch so its spin box formats with the locale current at
    // creation.
    PicturePrintDialog dialog(QImage(40, 30, QImage::Format_RGB32), PicturePrinting::SharedPrinter());
    auto* box = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("EditGamma"));
    QVERIFY(box);
    QCOMPARE(box->text(), gamma);
}

void LanguageEverywhere::missingToolkitTranslationIsSaidOnce() {
    QTemporaryDir empty;
    // The handler is a captureless lambda converted to a function pointer, so its counter must be
    // static; it is reset for each run.
    static int said = 0;
    said = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            // Only messages naming the toolkit's "qtbase_" translation files are counted.
            if (message.contains(QLatin1String("qtbase_")))
                ++said;
        });
    {
        // The directory is empty, so no translation is found; across de_AT, English and de_AT
        // again exactly one message is expected, so the repeated de_AT stays silent.
        ToolkitLanguage toolkit(empty.path());
        toolkit.Apply(QLocale(QStringLiteral("de_AT")));
        toolkit.Apply(QLocale(QLocale::English, QLocale::UnitedStates));
        toolkit.Apply(QLocale(QStringLiteral("de_AT")));
    }
    // The previous handler is restored before comparing, so failure output goes through it.
    qInstallMessageHandler(previous);
    QCOMPARE(said, 1);
    // The default locale follows the request even though its translation is missing.
    QCOMPARE(QLocale().name(), QStringLiteral("de_AT")); // numbers still follow
    // The default locale is set back to US English so later tests do not format numbers the
    // Austrian way.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QTEST_MAIN(LanguageEverywhere)
#include "tst_language_everywhere.moc"
