// The main window's frame: start-up from stored settings, the command table,
// the command state as documents come and go, Open Photo, the side panel, exit.
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "catalogue/StylesPanel.h"
#include "collections/PhotosPanel.h"
#include "components/platform/RegistryStore.h"
#include "components/widgets/RolloutPanel.h"
#include "components/widgets/ThumbnailList.h"
#include "document/PhotoDocument.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// Each private slot is run as a separate test by QtTest. The private inheritance from
// ProgramFixture supplies the ws workspace, the dialogs fake and the window member used below.
// Most slots build their own MainWindow from ws->programDir(), so the stored settings and
// workspace files in place at that moment decide its start-up state.
class Shell : public QObject, ProgramFixture {
    Q_OBJECT
private slots:
    // QtTest calls init before every test slot, so each test starts from the fixture's setUp.
    void init();
    // QtTest calls cleanup after every test slot, even one that failed, so tearDown runs for each
    // test.
    void cleanup();

    void restoresStoredSelection_data();
    void restoresStoredSelection();
    void firstReadCreatesTheKey();
    void everyCommandExistsWithItsShortcut();
    void everyCommandHasExactlyOneHandler();
    void menusHaveTheirSeparators();
    void toolBarButtonsHaveHintsAndNames();
    void firstActivationLoadsListsAndShowsPhotos();
    void commandStateFollowsDocuments();
    void closeAllClosesEveryDocument();
    void openPhoto();
    void openPhotoNotFound();
    void openPhotoCancelled();
    void pageChangeReloadsOnlyWhenClicked();
    void hideShowTabs();
    void exitDeletesTemporaryPngOnly();
    void unsavedWorkIsNotDropped_data();
    void unsavedWorkIsNotDropped();
    void savedOrAddedWorkClosesWithoutAQuestion();

private:
    // Opens a photo named name and returns the active document, or null if nothing became active;
    // the slot openPhoto() is a separate overload chosen by its empty argument list.
    Document* openPhoto(const QString& name);
    bool managedEnabled() const;
};

void Shell::init() {
    setUp();
}

void Shell::cleanup() {
    tearDown();
}

// The photo is created first, at 60 by 80 pixels in dark green, so that the open dialog can return
// the real path that addPhoto gives back.
Document* Shell::openPhoto(const QString& name) {
    const QString path = ws->addPhoto(name, 60, 80, Qt::darkGreen);
    // The fake dialog's answer has to be queued before the trigger, because OpenPhoto asks for the
    // file while trigger() is running.
    dialogs->nextOpenFile = path;
    window->command(CommandId::OpenPhoto)->trigger();
    return window->activeDocument();
}

// Returns true only when every managed menu item, every managed tool button and both named
// submenus are enabled. It returns false when all of them are disabled, and also, after a warning,
// when they are mixed, so a mixed state fails QVERIFY(managedEnabled()) but only warns under
// QVERIFY(!managedEnabled()).
bool Shell::managedEnabled() const {
    bool all = true, none = true;
    for (const auto& item : CommandTable::MenuItems())
        if (item.managed) {
            // A command shared by a menu item and a tool button is read twice, once through each
            // table; that does not change the result.
            const bool on = window->command(item.id)->isEnabled();
            all = all && on;
            none = none && !on;
        }
    for (const auto& button : CommandTable::ToolButtons())
        if (button.managed) {
            const bool on = window->command(button.id)->isEnabled();
            all = all && on;
            none = none && !on;
        }
    // These two submenus are checked through their menuAction because they have no command id of
    // their own.
    for (const char* menu : {"Retoque1", "CorVirtual1"}) {
        const bool on = window->findChild<QMenu*>(QLatin1String(menu))->menuAction()->isEnabled();
        all = all && on;
        none = none && !on;
    }
    if (!all && !none)
        qWarning("managed commands disagree");
    return all && !none;
}

// Columns: the two stored strings, the tool buttons expected to be down, and the expected rollout
// caption. In the "unknown folder" row the stored folder matches no button, so the folder falls
// back to Styles4 while the valid type is kept, giving "Styles4 - Long and Dark". In the "unknown
// type" row the folder Styles1 is kept and the type falls back, giving "Styles1 - Short and
// Light".
void Shell::restoresStoredSelection_data() {
    QTest::addColumn<QString>("stylesButton");
    QTest::addColumn<QString>("typeButton");
    QTest::addColumn<QString>("folderDown");
    QTest::addColumn<QString>("typeDown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("stored pair") << "Styles2"
                                 << "Long and Dark"
                                 << "BTS2"
                                 << "BTLE"
                                 << "Styles2 - Long and Dark";
    QTest::newRow("user folder") << "User"
                                 << "For Men"
                                 << "BTUS"
                                 << "BTFM"
                                 << "User - For Men";
    QTest::newRow("nothing stored") << ""
                                    << ""
                                    << "BTS4"
                                    << "BTCC"
                                    << "Styles4 - Short and Light";
    QTest::newRow("unknown folder") << "..\\..\\etc"
                                    << "Long and Dark"
                                    << "BTS4"
                                    << "BTLE"
                                    << "Styles4 - Long and Dark";
    QTest::newRow("unknown type") << "Styles1"
                                  << "Very Long"
                                  << "BTS1"
                                  << "BTCC"
                                  << "Styles1 - Short and Light";
}

// Reads the stored folder and type back through the window's checked buttons, its caption and its
// state.
void Shell::restoresStoredSelection() {
    QFETCH(QString, stylesButton);
    QFETCH(QString, typeButton);
    QFETCH(QString, folderDown);
    QFETCH(QString, typeDown);
    QFETCH(QString, caption);
    // Both values are written before the window is built, because the constructor is where they
    // are read.
    Registry::WriteValue(QStringLiteral("StylesButton"), stylesButton);
    Registry::WriteValue(QStringLiteral("TypeButton"), typeButton);
    window = std::make_unique<MainWindow>(ws->programDir());
    QVERIFY(window->findChild<QToolButton*>(folderDown)->isChecked());
    QVERIFY(window->findChild<QToolButton*>(typeDown)->isChecked());
    QCOMPARE(window->styles()->JvRollout1->caption(), caption);
    // StyleFolder must equal the caption's first word: "Styles2 - Long and Dark" gives "Styles2",
    // and "User - For Men" gives "User".
    QCOMPARE(window->state().StyleFolder, caption.section(QLatin1Char(' '), 0, 0));
    // A window that has just been built has not been activated yet, and its horizontal style scale
    // starts at 0.0.
    QVERIFY(window->state().FirstActivation);
    QCOMPARE(window->state().StyleScaleX, 0.0);
}

// Takes the path of the native user-scope settings store named by the two strings, and checks that
// it is absent before construction and present afterwards.
void Shell::firstReadCreatesTheKey() {
    const QString store = QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora9"),
                                    QStringLiteral("Velmora9"))
                              .fileName();
    QVERIFY(!QFile::exists(store));
    window = std::make_unique<MainWindow>(ws->programDir());
    QVERIFY(QFile::exists(store));
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Velmora ")));
}

// Checks a sample of shortcuts and one menu text, then checks every menu item's command and the
// initial mode button.
void Shell::everyCommandExistsWithItsShortcut() {
    window = std::make_unique<MainWindow>(ws->programDir());
    QCOMPARE(window->command(CommandId::OpenPhoto)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    QCOMPARE(window->command(CommandId::ShowHairstyle)->shortcut(), QKeySequence(Qt::Key_Insert));
    QCOMPARE(window->command(CommandId::HideHairstyle)->shortcut(), QKeySequence(Qt::Key_Delete));
    QCOMPARE(window->command(CommandId::SelectTwainSource)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Alt+T")));
    // The text is compared with its & mnemonic marker, so a change to the accelerator letter also
    // fails the test.
    QCOMPARE(window->command(CommandId::Portuguese)->text(), QStringLiteral("&Portugu\u00eas"));
    // Every command has a handler slot and an object name that the language files address.
    for (const auto& item : CommandTable::MenuItems())
        QVERIFY2(window->command(item.id), ObjectName(item.id));
    // Exactly one mode button is down, Move/Resize at start.
    int down = 0;
    // The tool buttons act as one exclusive mode group, so exactly one may be checked; the next
    // check says it must be Move/Resize.
    for (const auto& button : CommandTable::ToolButtons())
        if (window->command(button.id)->isChecked())
            ++down;
    QCOMPARE(down, 1);
    QVERIFY(window->command(CommandId::MoveResizeButton)->isChecked());
}

// Counts each command id's rows across both tables, and records each tool button that names a menu
// item as sharing that item's handler.
void Shell::everyCommandHasExactlyOneHandler() {
    window = std::make_unique<MainWindow>(ws->programDir());
    // Each command id has one row in the table, under its own object name.
    QHash<CommandId, int> rows;
    QHash<CommandId, CommandId> sharedWith;
    for (const auto& item : CommandTable::MenuItems())
        ++rows[item.id];
    for (const auto& button : CommandTable::ToolButtons()) {
        ++rows[button.id];
        if (button.menuItem)
            sharedWith.insert(button.id, *button.menuItem);
    }
    // Walks every id from 0 to CommandCount-1, so a new id that is left out of the tables or the
    // name lookup fails here.
    for (int i = 0; i < CommandCount; ++i) {
        const auto id = CommandId(i);
        const char* name = ObjectName(id);
        // Round trip: an id's object name must map back to that same id through CommandByName.
        QCOMPARE(CommandByName(QLatin1String(name)), std::optional<CommandId>(id));
        QVERIFY2(rows.value(id) == 1, name);
        QVERIFY2(window->command(id) && window->command(id)->objectName() == QLatin1String(name), name);
        // Bound once; a tool button that shares its menu item's handler is bound through it.
        const int own = window->handlerBindings(id);
        // A shared tool button may have no handler binding of its own, but only if its menu item
        // has exactly one. Any other case needs exactly one binding, so a duplicate connection
        // shows up as "2 handlers".
        if (sharedWith.contains(id) && own == 0)
            QVERIFY2(window->handlerBindings(sharedWith.value(id)) == 1, name);
        else
            QVERIFY2(own == 1,
                     qPrintable(QStringLiteral("%1 has %2 handlers").arg(QLatin1String(name)).arg(own)));
    }
    // A name one letter short of BT_SCROLL must not resolve, which shows that lookup needs the
    // whole name to match.
    QVERIFY(!CommandByName(QStringLiteral("BT_SCROL")));
}

void Shell::menusHaveTheirSeparators() {
    window = std::make_unique<MainWindow>(ws->programDir());
    // Renders a menu as its action object names joined by spaces, with "-" for each separator, so
    // one string comparison checks order and separator placement together.
    auto layout = [this](const char* menu) {
        QStringList names;
        for (QAction* a : window->findChild<QMenu*>(QLatin1String(menu))->actions())
            names.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
        return names.join(QLatin1Char(' '));
    };
    QCOMPARE(
        layout("Arquivo1"),
        QStringLiteral("AbrirFoto1 NovoCliente1 Fechar1 FecharTudo1 - Salvarcomo1 ExportarTamanhoTotal1 - "
                       "ConfigurarImpressora1 Imprimir1 PrintPreview1 FolhetoConsulta1 - Sair1"));
    QCOMPARE(layout("Editar1"),
             QStringLiteral("Desfazer1 Refazer1 Historico1 - Copiar1 Colar1 - Inserir1 ApagarCabelo1"));
    QCOMPARE(layout("Imagem1"),
             QStringLiteral("Replay1 AjustarRosto1 TamanhoNormal1 FotoOriginal1 Flip1 Equalizar1 "
                            "SelecionarCabelo1 EsconderCabelo1 - "
                            "SelecionarCapturaTWAIN1 CapturaTWAIN1 - ZoomOut1 ZoomIn1"));
    QCOMPARE(layout("Exibir1"), QStringLiteral("AntesDepois1"));
    QCOMPARE(layout("Ferramentas1"),
             QStringLiteral("VerTodos1 VerTodos81 - StylesCreator1 AtualizacaoInternet1 "
                            "Opcoes1 - English1 Portugus1"));
}

// Checks the tool bar's order, the name of every control on it, and its hints.
void Shell::toolBarButtonsHaveHintsAndNames() {
    window = std::make_unique<MainWindow>(ws->programDir());
    auto* bar = window->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    QStringList layout;
    // A control on the bar (the line width) is named by its widget.
    auto nameOf = [bar](QAction* a) {
        // The line-width control is placed on the bar as a widget with an unnamed action, so its
        // widget's object name stands in for the action's.
        return a->objectName().isEmpty() ? bar->widgetForAction(a)->objectName() : a->objectName();
    };
    for (QAction* a : bar->actions())
        layout.append(a->isSeparator() ? QStringLiteral("-") : nameOf(a));
    QCOMPARE(
        layout.join(QLatin1Char(' ')),
        QStringLiteral(
            "BT_ABRIR BT_SALVAR BT_IMPRIMIR BT_PREVIEW BT_REPLAY BT_ROSTO BT_DIMINUI BT_ORIG - BT_Captura - "
            "BT_SCROLL BT_DRAW BT_SPRAY LineWidthComboBox1 BT_LACO BT_SQUARE BT_CROP BT_CABELOPROPRIO - "
            "BT_FOTOS "
            "BT_CABELOS "
            "BT_SLIDERS BT_GALLERY BT_TABS - BT_VERTODOS BT_WIZARD BT_UPDATE - BT_SAIR"));
    // For each named action, its button widget must carry the same object name, an accessible name
    // and a non-null icon. The unnamed widget action only needs an accessible name.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        if (a->objectName().isEmpty()) {
            QVERIFY(!bar->widgetForAction(a)->accessibleName().isEmpty());
            continue;
        }
        QWidget* button = bar->widgetForAction(a);
        QCOMPARE(button->objectName(), a->objectName());
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(a->objectName()));
        QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    }
    QCOMPARE(window->command(CommandId::MoveResizeButton)->toolTip(),
             QStringLiteral("Move, Resize Hairstyle"));
}

// One photo and one hairstyle exist before construction, so after the first activation each list
// must show exactly one entry.
void Shell::firstActivationLoadsListsAndShowsPhotos() {
    ws->addPhoto(QStringLiteral("a.png"), 20, 20, Qt::red);
    ws->addHairstyle(QStringLiteral("Styles4"), QStringLiteral("Short and Light"), QStringLiteral("1.GIF"),
                     QSize(9, 9));
    window = std::make_unique<MainWindow>(ws->programDir());
    // The panel is moved to page 2 beforehand, so that FormActivate resetting it to page 0 can be
    // seen.
    window->SidePanel()->setCurrentIndex(2);
    window->FormActivate();
    QVERIFY(!window->state().FirstActivation);
    QCOMPARE(window->SidePanel()->currentIndex(), 0);
    QCOMPARE(window->photos()->photoList->count(), 1);
    QCOMPARE(window->styles()->stylesList->count(), 1);
    // No document is open yet, so the managed commands stay disabled after activation.
    QVERIFY(!managedEnabled());
}

void Shell::commandStateFollowsDocuments() {
    window = std::make_unique<MainWindow>(ws->programDir());
    // The window is shown and exposed first, presumably so the document windows the test opens
    // behave as they would on screen.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Updating the state with no document open must disable the managed commands and leave the
    // always-available commands below enabled.
    window->UpdateCommandState(true);
    QVERIFY(!managedEnabled());
    for (CommandId always : {CommandId::Paste, CommandId::TwainAcquire, CommandId::ZoomIn, CommandId::ZoomOut,
                             CommandId::PrintSetup, CommandId::Preferences, CommandId::English,
                             CommandId::Portuguese, CommandId::OpenPhoto, CommandId::TwainAcquireButton})
        QVERIFY2(window->command(always)->isEnabled(), ObjectName(always));

    QVERIFY(openPhoto(QStringLiteral("one.png")));
    QVERIFY(managedEnabled());
    QVERIFY(openPhoto(QStringLiteral("two.png")));
    QVERIFY(managedEnabled());
    // Close acts on the active document; the count is polled because the document is removed
    // later, not during trigger().
    window->command(CommandId::Close)->trigger();
    QTRY_COMPARE(window->documents().size(), 1);
    QVERIFY(managedEnabled()); // two open, one closed: still enabled
    window->command(CommandId::Close)->trigger();
    QVERIFY(!managedEnabled()); // the last one: disabled at once, though not yet destroyed
    QTRY_COMPARE(window->documents().size(), 0);
}

// CloseAll must disable the managed commands at once and clear the ClosingAll flag before
// trigger() returns, while the three documents are removed later.
void Shell::closeAllClosesEveryDocument() {
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    for (const char* name : {"1.png", "2.png", "3.png"})
        QVERIFY(openPhoto(QLatin1String(name)));
    QCOMPARE(window->documents().size(), 3);
    window->command(CommandId::CloseAll)->trigger();
    QVERIFY(!managedEnabled());
    QVERIFY(!window->state().ClosingAll);
    QTRY_COMPARE(window->documents().size(), 0);
}

// Besides the new document, the fake dialog must have been started in the Photos folder, given
// with its trailing slash.
void Shell::openPhoto() {
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    Document* doc = openPhoto(QStringLiteral("portrait.png"));
    QVERIFY(doc);
    QCOMPARE(dialogs->lastOpenFolder, ws->path(QStringLiteral("Photos/")));
    QCOMPARE(doc->model().photoFile(), ws->path(QStringLiteral("Photos/portrait.png")));
    // The document is recorded as coming from a file, with the full path that the dialog returned.
    QCOMPARE(doc->model().origin(), PhotoOrigin::File);
}

void Shell::openPhotoNotFound() {
    window = std::make_unique<MainWindow>(ws->programDir());
    // The path is given to the dialog but no file is created, so opening it must report "File not
    // found." and create no document.
    dialogs->nextOpenFile = ws->path(QStringLiteral("Photos/typed-name.jpg"));
    window->command(CommandId::OpenPhoto)->trigger();
    QCOMPARE(dialogs->errors, QStringList{QStringLiteral("File not found.")});
    QVERIFY(window->documents().isEmpty());
}

void Shell::openPhotoCancelled() {
    window = std::make_unique<MainWindow>(ws->programDir());
    // An empty answer stands for a cancelled dialog: the dialog is shown once, with no error and
    // no document.
    dialogs->nextOpenFile.clear();
    window->command(CommandId::OpenPhoto)->trigger();
    QCOMPARE(dialogs->openDialogs, 1);
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(window->documents().isEmpty());
}

// FormActivate loads the empty photo list; the photo added afterwards must appear only after a
// real page change.
void Shell::pageChangeReloadsOnlyWhenClicked() {
    window = std::make_unique<MainWindow>(ws->programDir());
    window->FormActivate();
    QCOMPARE(window->photos()->photoList->count(), 0);
    ws->addPhoto(QStringLiteral("new.png"), 10, 10, Qt::blue);
    window->command(CommandId::PhotosPageButton)->trigger(); // made active in code: no reload
    QCOMPARE(window->photos()->photoList->count(), 0);
    // Moving away to page 1 first makes the return to page 0 an actual index change, which is what
    // triggers the reload.
    window->SidePanel()->setCurrentIndex(1);
    window->SidePanel()->setCurrentIndex(0); // as a tab click: reload
    QCOMPARE(window->photos()->photoList->count(), 1);
}

// SidePanelButton hides the dock. The MDI area's width is polled because the layout grows into the
// freed space after the trigger.
void Shell::hideShowTabs() {
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("SidePanelDock"));
    const int areaWidth = window->MdiArea()->width();
    window->command(CommandId::SidePanelButton)->trigger();
    QVERIFY(dock->isHidden());
    QTRY_VERIFY(window->MdiArea()->width() > areaWidth);
    // A page button must show the hidden dock again and select its page, which is index 1 for the
    // styles page.
    window->command(CommandId::StylesPageButton)->trigger();
    QVERIFY(!dock->isHidden());
    QCOMPARE(window->SidePanel()->currentIndex(), 1);
}

void Shell::unsavedWorkIsNotDropped_data() {
    QTest::addColumn<bool>("changed");
    // A row's expectations are: the document's count after the key (staysOpen), and whether
    // kept.png exists afterwards (saved).
    QTest::addColumn<int>("closeKey"); // Ctrl + this key: F4 closes, X exits
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<bool>("saved");
    const int discard = int(Dialogs::SaveChoice::Discard), cancel = int(Dialogs::SaveChoice::Cancel),
              save = int(Dialogs::SaveChoice::Save);
    // The untouched rows give cancel as the choice to show that, with no changes, the choice is
    // never asked for.
    QTest::newRow("untouched document closes silently")
        << false << int(Qt::Key_F4) << cancel << false << false;
    QTest::newRow("untouched document, exit") << false << int(Qt::Key_X) << cancel << false << false;
    QTest::newRow("close, discard") << true << int(Qt::Key_F4) << discard << false << false;
    QTest::newRow("close, cancel") << true << int(Qt::Key_F4) << cancel << true << false;
    QTest::newRow("close, save") << true << int(Qt::Key_F4) << save << false << true;
    // With Ctrl+X and cancel, the document stays open and the window must stay visible too.
    QTest::newRow("exit, cancel keeps the program") << true << int(Qt::Key_X) << cancel << true << false;
    QTest::newRow("exit, save") << true << int(Qt::Key_X) << save << false << true;
}

void Shell::unsavedWorkIsNotDropped() {
    QFETCH(bool, changed);
    QFETCH(int, closeKey);
    QFETCH(int, choice);
    QFETCH(bool, staysOpen);
    QFETCH(bool, saved);
    // The window is started through the fixture's startWindow, and the test stops at once if that
    // fails.
    QVERIFY(startWindow());
    Document* doc = openPhoto(QStringLiteral("work.png"));
    QVERIFY(doc);
    if (changed) {
        // Equalizing is work on the photo, as a retouch or a recolouring is.
        window->command(CommandId::EqualizePhoto)->trigger();
        QVERIFY(doc->HasUnsavedChanges());
    }
    // The answer and the save path are queued before the key, because the question is asked while
    // the key is being handled.
    dialogs->saveChoice = Dialogs::SaveChoice(choice);
    const QString target = ws->path(QStringLiteral("Photos/kept.png"));
    dialogs->nextSaveFile = target;
    QTest::keyClick(window.get(), Qt::Key(closeKey), Qt::ControlModifier);

    // A question is asked only for a changed document, and it must name the document, including
    // the text "1 - S4: Short and Light".
    QCOMPARE(dialogs->saveQuestions.size(), changed ? 1 : 0);
    if (changed)
        QVERIFY(dialogs->saveQuestions.at(0).contains(QStringLiteral("1 - S4: Short and Light")));
    QCOMPARE(window->documents().size(), staysOpen ? 1 : 0);
    // kept.png exists only when Save was chosen, because the queued save path is used only then.
    QCOMPARE(QFile::exists(target), saved);
    // Visibility is checked only for Ctrl+X, because Ctrl+F4 closes the document and leaves the
    // program running.
    if (closeKey == int(Qt::Key_X))
        QCOMPARE(window->isVisible(), staysOpen);
}

// Both SaveAs and GalleryPageButton are treated as storing the work, so the following Close must
// ask no question. The same window is reused for both passes, and each pass opens work.png afresh.
void Shell::savedOrAddedWorkClosesWithoutAQuestion() {
    QVERIFY(startWindow());
    for (CommandId store : {CommandId::SaveAs, CommandId::GalleryPageButton}) {
        Document* doc = openPhoto(QStringLiteral("work.png"));
        QVERIFY(doc);
        window->command(CommandId::EqualizePhoto)->trigger();
        dialogs->nextSaveFile = ws->path(QStringLiteral("Photos/saved.png"));
        window->command(store)->trigger();
        QVERIFY(dialogs->errors.isEmpty());
        window->command(CommandId::Close)->trigger();
        QVERIFY(dialogs->saveQuestions.isEmpty());
        QVERIFY(window->documents().isEmpty());
    }
}

void Shell::exitDeletesTemporaryPngOnly() {
    window = std::make_unique<MainWindow>(ws->programDir());
    window->show();
    // Four empty files are created; each QFile is closed when it leaves scope at the end of its
    // loop pass.
    for (const char* name : {"Temp/a.PNG", "Temp/b.png", "Temp/1.JPG", "Temp/keep.txt"}) {
        QFile file(ws->path(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A document is opened first, so Exit runs with work open; the photo is untouched, so no
    // question is asked.
    QVERIFY(openPhoto(QStringLiteral("x.png")));
    window->command(CommandId::Exit)->trigger();
    // Both a.PNG and b.png are deleted, so the extension is matched without regard to case; 1.JPG
    // and keep.txt must remain.
    QVERIFY(!QFile::exists(ws->path(QStringLiteral("Temp/a.PNG"))));
    QVERIFY(!QFile::exists(ws->path(QStringLiteral("Temp/b.png"))));
    QVERIFY(QFile::exists(ws->path(QStringLiteral("Temp/1.JPG"))));
    QVERIFY(QFile::exists(ws->path(QStringLiteral("Temp/keep.txt"))));
    QVERIFY(!window->isVisible());
}

// QTEST_MAIN supplies main(); the moc include that follows is needed because this Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(Shell)
#include "tst_shell.moc"
