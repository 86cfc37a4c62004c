// Choosing a language: from the menu and its keyboard short cuts, kept over a
// restart, applied to windows made later, and never harmed by a language file
// that is broken, huge or hostile.
#include "collections/PhotosPanel.h"
#include "components/platform/Dialogs.h"
#include "components/platform/IniLang.h"
#include "components/platform/ProgramName.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/ThumbnailList.h"
#include "localization/LanguageChoice.h"
#include "preferences/PreferencesDialog.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Per-test state comes from ProgramFixture: the workspace ws, the main window window, the recorded
// dialogs, and startWindow, with setUp and tearDown around each test.
class LanguageSwitching : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void portugueseByKeyboardLastsOverARestart();
    void fileForAnotherProgramChangesNothing();
    void storedNameWithoutFileKeepsEnglish();
    void renamedProgramLooksForItsOwnName();
    void laterWindowsAreTranslatedByName();
    void brokenFilesLeaveDesignedTexts_data();
    void brokenFilesLeaveDesignedTexts();
    void textsNeverBecomeMarkup();
    void messageBoxesShowTextAsWritten_data();
    void messageBoxesShowTextAsWritten();

private:
    void copyShippedFile(const QString& name);
    void writeFile(const QString& name, const QByteArray& bytes);
    bool startActive();
    void press(Qt::Key key);
    QString actionText(const char* name) const;
};

void LanguageSwitching::init() {
    setUp();
}

void LanguageSwitching::cleanup() {
    tearDown();
    // The program name is process-wide, and renamedProgramLooksForItsOwnName changes it, so it is
    // set back after each test.
    SetProgramName(QStringLiteral("Velmora9"));
}

// Copies a shipped file from the source workspace into the test workspace; QFile::copy does not
// overwrite, so each name can be copied only once per test.
void LanguageSwitching::copyShippedFile(const QString& name) {
    QVERIFY(QFile::copy(QStringLiteral(VELMORA_WORKSPACE_DIR "/") + name, ws->path(name)));
}

// Writes the exact bytes given and checks that all of them were written; the test data include
// binary and megabyte-long contents.
void LanguageSwitching::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(ws->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns false when startWindow fails; otherwise it waits until the window is active, because the
// language shortcuts pressed later need an active window.
bool LanguageSwitching::startActive() {
    if (!startWindow())
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

// Sends Ctrl+Alt plus the key, the language shortcut: P switches to Portuguese and E to English in
// the tests below.
void LanguageSwitching::press(Qt::Key key) {
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Typed where the user types: into the widget that has the focus.
    QWidget* focus = QApplication::focusWidget();
    // Falls back to the window itself when nothing has the focus.
    QTest::keyClick(focus ? focus : window.get(), key, Qt::ControlModifier | Qt::AltModifier);
}

QString LanguageSwitching::actionText(const char* name) const {
    auto* action = window->findChild<QAction*>(QLatin1String(name));
    // Returns a readable marker instead of null, so a missing action fails the comparison with a
    // clear value.
    return action ? action->text() : QStringLiteral("(missing)");
}

void LanguageSwitching::portugueseByKeyboardLastsOverARestart() {
    copyShippedFile(QStringLiteral("English.ini"));
    copyShippedFile(QStringLiteral("Portugues.ini"));
    QVERIFY(startActive());
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Open Photo"));

    // One shortcut must change everything at once: the language box, the stored choice, actions,
    // menus, commands, tool tips, accessible names, tab text, panel buttons, dialog titles and
    // message sentences.
    press(Qt::Key_P);
    auto* box = window->findChild<QComboBox*>(QStringLiteral("CB_IniLang"));
    QCOMPARE(box->currentText(), QStringLiteral("Portugues"));
    QCOMPARE(Registry::ReadValue(QStringLiteral("Language")), QStringLiteral("Portugues"));
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Abrir Foto"));
    QCOMPARE(window->findChild<QMenu*>(QStringLiteral("Ferramentas1"))->title(),
             QStringLiteral("&Ferramentas"));
    QCOMPARE(window->command(CommandId::MoveResizeButton)->toolTip(),
             QStringLiteral("Mover, Redimensionar Penteado"));
    auto* openButton = window->findChild<QToolButton*>(QStringLiteral("BT_ABRIR"));
    QCOMPARE(openButton->toolTip(), QStringLiteral("Abrir Foto"));
    QCOMPARE(openButton->accessibleName(), QStringLiteral("Abrir Foto"));
    // Where the tool bar overflows into a menu, the button shows its hint.
    QCOMPARE(window->command(CommandId::OpenPhotoButton)->text(), QStringLiteral("Abrir Foto"));
    QCOMPARE(window->SidePanel()->tabText(0), QStringLiteral("Fotos"));
    QCOMPARE(window->photos()->BTDELETE->text(), QStringLiteral("Excluir Foto(s)"));
    QCOMPARE(window->preferences()->windowTitle(), QStringLiteral("Prefer\u00eancias"));
    QCOMPARE(window->MessageText(QStringLiteral("Label6")),
             QStringLiteral("Deseja realmente EXCLUIR a(s) foto(s) selecionada(s)?"));

    // Started again, the program speaks Portuguese from the first moment.
    window.reset();
    ws->addPhoto(QStringLiteral("a.png"), 30, 30, Qt::red);
    QVERIFY(startActive());
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Abrir Foto"));
    QCOMPARE(window->preferences()->windowTitle(), QStringLiteral("Prefer\u00eancias"));
    window->FormActivate();
    // The recorded question is answered No, so the photo stays; only the question's wording is
    // checked.
    dialogs->answerYes = false;
    // The photo picked (a Ctrl+click picks without opening), then Delete.
    ThumbnailList* photos = window->photos()->photoList;
    photos->waitUntilLoaded();
    // Clicks the centre of the first item's rectangle.
    QTest::mouseClick(photos->view()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      photos->view()->visualRect(photos->model()->index(0, 0)).center());
    window->photos()->BTDELETE->setFocus();
    // Space on the focused button presses it, as a user would with the keyboard.
    QTest::keyClick(window->photos()->BTDELETE, Qt::Key_Space);
    QCOMPARE(dialogs->questions.size(), 1);
    // startsWith allows more text after the sentence in the question.
    QVERIFY2(dialogs->questions.at(0).startsWith(
                 QStringLiteral("Deseja realmente EXCLUIR a(s) foto(s) selecionada(s)?")),
             qPrintable(dialogs->questions.at(0)));

    // And back: every text as designed.
    press(Qt::Key_E);
    QCOMPARE(Registry::ReadValue(QStringLiteral("Language")), QStringLiteral("English"));
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("CB_IniLang"))->currentText(),
             QStringLiteral("English"));
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Open Photo"));
    QCOMPARE(window->SidePanel()->tabText(0), QStringLiteral("Photos"));
    QCOMPARE(window->findChild<QToolButton*>(QStringLiteral("BT_ABRIR"))->accessibleName(),
             QStringLiteral("Open Photo"));
    QCOMPARE(window->preferences()->windowTitle(), QStringLiteral("Preferences"));
}

// A changed IdName makes the file belong to another program: the shortcut changes no text, nothing
// is stored, and the box stays on English.
void LanguageSwitching::fileForAnotherProgramChangesNothing() {
    copyShippedFile(QStringLiteral("English.ini"));
    QFile shipped(QStringLiteral(VELMORA_WORKSPACE_DIR "/Portugues.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    writeFile(QStringLiteral("Portugues.ini"),
              shipped.readAll().replace("IdName=Velmora9", "IdName=Velmora8"));
    QVERIFY(startActive());
    press(Qt::Key_P);
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Open Photo"));
    QCOMPARE(window->MessageText(QStringLiteral("Label6")),
             QStringLiteral("Do you really want to DELETE the selected photo(s)?"));
    QVERIFY(Registry::ReadValue(QStringLiteral("Language")).isEmpty());
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("CB_IniLang"))->currentText(),
             QStringLiteral("English"));
}

// A stored name with no matching file leaves the designed English texts and no current language,
// and the stored value is not rewritten.
void LanguageSwitching::storedNameWithoutFileKeepsEnglish() {
    copyShippedFile(QStringLiteral("English.ini"));
    copyShippedFile(QStringLiteral("Portugues.ini"));
    QVERIFY(Registry::WriteValue(QStringLiteral("Language"), QStringLiteral("Klingon")));
    QVERIFY(startActive());
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Open Photo"));
    QVERIFY(window->language()->component().currentLanguage().isEmpty());
    QCOMPARE(Registry::ReadValue(QStringLiteral("Language")), QStringLiteral("Klingon"));
}

// With the program renamed, only files whose IdName is the new name count, and the choice is
// stored under the new name's registry key.
void LanguageSwitching::renamedProgramLooksForItsOwnName() {
    SetProgramName(QStringLiteral("Cabelos"));
    copyShippedFile(QStringLiteral("English.ini")); // names Velmora9: not ours now
    QFile shipped(QStringLiteral(VELMORA_WORKSPACE_DIR "/Portugues.ini"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    writeFile(QStringLiteral("Portugues.ini"),
              shipped.readAll().replace("IdName=Velmora9", "IdName=Cabelos"));
    QVERIFY(startActive());
    const QList<IniLang::Language> found = window->language()->component().languages();
    // English.ini still names Velmora9, so only the rewritten Portuguese file is found.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).name, QStringLiteral("Portugues"));
    press(Qt::Key_P);
    QCOMPARE(actionText("AbrirFoto1"), QStringLiteral("&Abrir Foto"));
    QString stored;
    // Reads the value straight from the current user's key for the new name.
    Registry::Access(QLatin1String(Registry::CurrentUser), QStringLiteral("Software\\Cabelos"),
                     QStringLiteral("Language"), stored, true, Registry::Read);
    QCOMPARE(stored, QStringLiteral("Portugues"));
    // The same variable is read again from the old name's key and must come back empty.
    Registry::Access(QLatin1String(Registry::CurrentUser), QStringLiteral("Software\\Velmora9"),
                     QStringLiteral("Language"), stored, true, Registry::Read);
    QVERIFY(stored.isEmpty());
}

// A window of ours made after the language was set needs only its object name
// and a section; a language without the section puts the designed texts back.
void LanguageSwitching::laterWindowsAreTranslatedByName() {
    copyShippedFile(QStringLiteral("English.ini"));
    // The file gives the dialog's caption, the button's caption and hint, item 1 and a nonexistent
    // item 99 of Combo1, and Text for the editable Combo2 and for Edit1. The bytes \xC3\xA3 are
    // UTF-8 for the letter in "Botão".
    writeFile(QStringLiteral("Portugues.ini"), "[Ident]\nLanguage=Portugues\nIdName=Velmora9\n"
                                               "[F_LATER]\nF_LATER.Caption=Depois\n"
                                               "F_LATER.Button1.Caption=&Bot\xC3\xA3o\n"
                                               "F_LATER.Button1.Hint=Dica\n"
                                               "F_LATER.Combo1.items[1]=segundo\n"
                                               "F_LATER.Combo1.items[99]=nenhum\n"
                                               "F_LATER.Combo2.Text=editado\n"
                                               "F_LATER.Edit1.Text=nunca\n");
    // Stored before start, so Portuguese is already in effect when the dialog is made.
    QVERIFY(Registry::WriteValue(QStringLiteral("Language"), QStringLiteral("Portugues")));
    QVERIFY(startActive());
    QDialog later(window.get());
    later.setObjectName(QStringLiteral("F_LATER"));
    later.setWindowTitle(QStringLiteral("Later"));
    auto* button = new QPushButton(QStringLiteral("&Button"), &later);
    button->setObjectName(QStringLiteral("Button1"));
    button->setToolTip(QStringLiteral("Hint"));
    button->setAccessibleName(QStringLiteral("Button"));
    auto* combo = new QComboBox(&later);
    combo->setObjectName(QStringLiteral("Combo1"));
    combo->addItems({QStringLiteral("first"), QStringLiteral("second")});
    auto* editable = new QComboBox(&later);
    editable->setObjectName(QStringLiteral("Combo2"));
    editable->setEditable(true);
    editable->setEditText(QStringLiteral("typed"));
    auto* edit = new QLineEdit(QStringLiteral("user's text"), &later);
    edit->setObjectName(QStringLiteral("Edit1"));
    // The texts are checked only after the dialog is exposed.
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    QCOMPARE(later.windowTitle(), QStringLiteral("Depois"));
    QCOMPARE(button->text(), QStringLiteral("&Bot\u00e3o"));
    // The accessible name follows the caption without its mnemonic ampersand.
    QCOMPARE(button->accessibleName(), QStringLiteral("Bot\u00e3o"));
    QCOMPARE(button->toolTip(), QStringLiteral("Dica"));
    QCOMPARE(combo->itemText(0), QStringLiteral("first"));
    // items[1] replaces the second item, items[99] is ignored, and the count stays 2.
    QCOMPARE(combo->itemText(1), QStringLiteral("segundo"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(editable->currentText(), QStringLiteral("editado"));
    // A line edit's text is the user's, so Edit1.Text leaves it unchanged, while the editable
    // combo's text is replaced.
    QCOMPARE(edit->text(), QStringLiteral("user's text"));
    later.hide();

    // Triggering the English command puts the designed texts back even on the hidden dialog, so
    // they must have been kept from when the dialog was translated.
    window->command(CommandId::English)->trigger(); // from the menu
    QCOMPARE(window->language()->component().currentLanguage(), QStringLiteral("English"));
    QCOMPARE(later.windowTitle(), QStringLiteral("Later"));
    QCOMPARE(button->text(), QStringLiteral("&Button"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Button"));
    QCOMPARE(button->toolTip(), QStringLiteral("Hint"));
    QCOMPARE(combo->itemText(1), QStringLiteral("second"));
}

void LanguageSwitching::brokenFilesLeaveDesignedTexts_data() {
    // Each row holds the bytes of Portugues.ini, a size in MiB to grow the file to (0 leaves it as
    // written), and the captions that Open Photo and Close must show.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size"); // grown to this size when larger
    QTest::addColumn<QString>("openPhoto");
    QTest::addColumn<QString>("close");
    const QByteArray head = "[Ident]\nLanguage=Portugues\nIdName=Velmora9\n[F_HAIR]\n";
    const QByteArray close = "F_HAIR.Fechar1.Caption=&Fechar\n";
    // One MiB of fixed bytes: each byte is its index times a constant, shifted right by 11 and cut
    // to a char, so runs repeat exactly.
    QByteArray junk(1 << 20, '\0');
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 2654435761u) >> 11);
    // Junk alone translates nothing; the same junk after a good head still lets the Close caption
    // through.
    QTest::newRow("binary junk") << junk << qint64(0) << "&Open Photo"
                                 << "&Close";
    QTest::newRow("junk after a good head") << head + close + junk << qint64(0) << "&Open Photo"
                                            << "&Fechar";
    // A good head grown to 50 MiB must translate nothing at all, so even Close keeps its designed
    // text.
    QTest::newRow("50 MB") << head + close << qint64(50) << "&Open Photo"
                           << "&Close";
    // The caption under the megabyte-long section name must not be applied; after the F_HAIR
    // section starts again, Close is translated.
    QTest::newRow("1 MB section line") << head + "[" + QByteArray(1 << 20, 'S') +
                                              "]\n"
                                              "F_HAIR.AbrirFoto1.Caption=lost\n[F_HAIR]\n" +
                                              close
                                       << qint64(0) << "&Open Photo"
                                       << "&Fechar";
    QTest::newRow("1 MB key line") << head + QByteArray(1 << 20, 'K') + "=x\n" + close << qint64(0)
                                   << "&Open Photo"
                                   << "&Fechar";
    // A megabyte-long value is not applied, while the line after it still is.
    QTest::newRow("1 MB value") << head + "F_HAIR.AbrirFoto1.Caption=" + QByteArray(1 << 20, 'V') + "\n" +
                                       close
                                << qint64(0) << "&Open Photo"
                                << "&Fechar";
    QTest::newRow("lines without equals")
        << head + "F_HAIR.AbrirFoto1.Caption\n\n==\n" + close << qint64(0) << "&Open Photo"
        << "&Fechar";
    // Indexes of 99, -1 and one beyond the range of a 32-bit int are all ignored; the check below
    // reads item 0 of this box.
    QTest::newRow("index out of range") << head +
                                               "F_HAIR.LineWidthComboBox1.items[99]=x\n"
                                               "F_HAIR.LineWidthComboBox1.items[-1]=x\n"
                                               "F_HAIR.LineWidthComboBox1.items[99999999999]=x\n" +
                                               close
                                        << qint64(0) << "&Open Photo"
                                        << "&Fechar";
    // Unknown controls, a known name that has no caption, properties the action does not have, and
    // an empty control name are each ignored.
    QTest::newRow("no such control or property") << head +
                                                        "F_HAIR.NoSuchControl.Caption=x\n"
                                                        "F_HAIR.MdiArea.Caption=x\n"
                                                        "F_HAIR.AbrirFoto1.Text=x\n"
                                                        "F_HAIR.AbrirFoto1.Colour=x\n"
                                                        "F_HAIR..Caption=x\n" +
                                                        close
                                                 << qint64(0) << "&Open Photo"
                                                 << "&Fechar";
    // An empty value leaves the designed text in place instead of blanking it.
    QTest::newRow("empty value") << head + "F_HAIR.AbrirFoto1.Caption=\n" + close << qint64(0)
                                 << "&Open Photo"
                                 << "&Fechar";
}

void LanguageSwitching::brokenFilesLeaveDesignedTexts() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, openPhoto);
    QFETCH(QString, close);
    copyShippedFile(QStringLiteral("English.ini"));
    writeFile(QStringLiteral("Portugues.ini"), bytes);
    if (size > 0) {
        QFile file(ws->path(QStringLiteral("Portugues.ini")));
        // 50 << 20 is 52,428,800 bytes; resize pads the file with zero bytes.
        QVERIFY(file.resize(size << 20)); // sparse
    }
    // Stored so that the broken file is loaded at start-up, not only through the shortcut.
    QVERIFY(Registry::WriteValue(QStringLiteral("Language"), QStringLiteral("Portugues")));
    QVERIFY(startActive());
    QCOMPARE(actionText("AbrirFoto1"), openPhoto);
    QCOMPARE(actionText("Fechar1"), close);
    auto* widths = window->findChild<QComboBox*>(QStringLiteral("LineWidthComboBox1"));
    QVERIFY(widths);
    QCOMPARE(widths->itemText(0), QStringLiteral("1"));
    // The menu still answers.
    press(Qt::Key_E);
    QCOMPARE(actionText("Fechar1"), QStringLiteral("&Close"));
}

// A language file replaces texts and does nothing more: markup in it shows as
// written, in labels, hints and message boxes alike.
void LanguageSwitching::textsNeverBecomeMarkup() {
    copyShippedFile(QStringLiteral("English.ini"));
    // The same markup goes into a label's caption and two buttons' hints.
    const QByteArray markup = "<b>bold</b> <img src=\"/etc/hostname\"> <a href=\"x\">link</a>";
    writeFile(QStringLiteral("Portugues.ini"), "[Ident]\nLanguage=Portugues\nIdName=Velmora9\n[F_HAIR]\n"
                                               "F_HAIR.Label6.Caption=" +
                                                   markup +
                                                   "\n"
                                                   "F_HAIR.BT_ABRIR.Hint=" +
                                                   markup +
                                                   "\n"
                                                   "F_HAIR.BTDELETE.Hint=" +
                                                   markup + "\n");
    QVERIFY(startActive());
    press(Qt::Key_P);
    const QString text = QString::fromLatin1(markup);
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label6"));
    QCOMPARE(label->text(), text);
    // The label must stay in plain-text format, so the tags show as characters.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(window->MessageText(QStringLiteral("Label6")), text);
    for (QWidget* hinted :
         {static_cast<QWidget*>(window->findChild<QToolButton*>(QStringLiteral("BT_ABRIR"))),
          static_cast<QWidget*>(window->photos()->BTDELETE)}) {
        // The tool tip holds the text escaped: it shows the characters, not bold or a picture.
        QVERIFY2(hinted->toolTip().contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;")),
                 qPrintable(hinted->toolTip()));
        QVERIFY(!hinted->toolTip().contains(QStringLiteral("<img")));
    }
    // The accessible name gets the text unchanged, without escaping.
    QCOMPARE(window->findChild<QToolButton*>(QStringLiteral("BT_ABRIR"))->accessibleName(), text);
}

void LanguageSwitching::messageBoxesShowTextAsWritten_data() {
    // The kind is stored as an int and cast back to Dialogs::Kind in the test.
    QTest::addColumn<int>("kind");
    QTest::newRow("error") << int(Dialogs::Kind::Error);
    QTest::newRow("information") << int(Dialogs::Kind::Information);
    QTest::newRow("question") << int(Dialogs::Kind::Question);
}

// The real boxes, not the test's answers: a message label's text is never markup there either.
void LanguageSwitching::messageBoxesShowTextAsWritten() {
    QFETCH(int, kind);
    // An empty responder is installed so that the calls below open a real QMessageBox, which the
    // timer reads.
    Dialogs::SetMessageResponder({});
    const QString text = QStringLiteral("<b>bold</b> <img src=\"/etc/hostname\">");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // The zero timer fires inside the modal box's event loop; it copies the text and format and
    // rejects the box so the call returns. If no modal box is open, shown stays empty and the
    // comparison fails.
    QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            format = box->textFormat();
            box->reject();
        }
    });
    switch (Dialogs::Kind(kind)) {
    case Dialogs::Kind::Error:
        Dialogs::ShowError(nullptr, text);
        break;
    case Dialogs::Kind::Information:
        Dialogs::ShowInformation(nullptr, text);
        break;
    default:
        // Rejecting the question box must count as No.
        QVERIFY(!Dialogs::AskYesNo(nullptr, text));
        break;
    }
    QCOMPARE(shown, text);
    // Plain-text format means the box shows the tags as characters.
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(LanguageSwitching)
#include "tst_language_switching.moc"
