/*
 * Builds the main window and wires its subsystems together, each of which is handed the window as
 * its MainContext. The constructor makes the document area, the hidden controls, the start hint,
 * the menus and tool bar from the command table, and the side panel. It then makes the command
 * objects and binds handlers by command id, so later steps rely on objects made by earlier ones.
 * Once running, the window answers the context's requests for documents, command state and side
 * pages. It refreshes every side page once, on its first activation or first showing, and shows
 * the start hint only while no photo window is visible.
 */
#include "app/MainWindow.h"

#include "about/AboutBox.h"
#include "app/CommandTable.h"
#include "catalogue/HairstylePlacement.h"
#include "catalogue/StylesPanel.h"
#include "clients/ClientsPanel.h"
#include "collections/GalleryPanel.h"
#include "collections/PhotosPanel.h"
#include "colour/ColourPanel.h"
#include "colour/Palette.h"
#include "colour/VirtualColours.h"
#include "components/platform/FileChecks.h"
#include "components/platform/IniLang.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/StoredText.h"
#include "components/platform/WindowPlacement.h"
#include "components/platform/Wording.h"
#include "components/widgets/ColorPickerButton.h"
#include "components/widgets/CursorTable.h"
#include "components/widgets/Glyphs.h"
#include "components/widgets/LineWidthComboBox.h"
#include "components/widgets/ThumbnailList.h"
#include "components/widgets/Tracker.h"
#include "core/HairstyleLibrary.h"
#include "document/MoveResizeMode.h"
#include "document/PhotoDocument.h"
#include "help/HelpWindow.h"
#include "localization/LanguageChoice.h"
#include "localization/MessageLabels.h"
#include "preferences/PreferencesDialog.h"
#include "preferences/WebUpdate.h"
#include "sheets/SheetCommands.h"
#include "tools/Acquisition.h"
#include "tools/EditCommands.h"
#include "tools/HistoryWindow.h"
#include "tools/OwnHairCommands.h"
#include "tools/RetouchTools.h"
#include "tools/SelectionCommands.h"
#include "tools/ViewSizeCommands.h"
#include "wizard/StylesWizard.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The product and version read the same in every language; what follows is translated.
QString composedTitle(const MainContext& main) {
    // Joined as prefix, a space, the stored version, " - " and the text of Label181; with the
    // Version "9.0" that RegisterInstallation writes, the middle reads "9.0". The message labels
    // must exist before this runs.
    return StoredText::CaptionPrefix() + QLatin1Char(' ') + Registry::ReadValue(QStringLiteral("Version")) +
           QStringLiteral(" - ") + main.MessageText(QStringLiteral("Label181"));
}
} // namespace

MainWindow::MainWindow(const QString& programDir, QWidget* parent)
    : QMainWindow(parent), MainContext(this, programDir) {
    setObjectName(QStringLiteral("F_HAIR"));
    setProperty(IniLang::KeepTexts, true); // the caption is composed from the stored version
    resize(798, 613);
    QApplication::setWindowIcon(Glyphs::ToolGlyph(QStringLiteral("BT_CABELOS")));

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    m_mdiArea->setBackground(QColor(0x80, 0x80, 0x80));
    m_mdiArea->setAccessibleName(tr("Photo documents"));
    setCentralWidget(m_mdiArea);
    // The area is registered with the context as well as being the central widget.
    setDocumentArea(m_mdiArea);

    // Hidden controls come first: buildSidePanel hands m_typeList to the styles panel, and
    // composedTitle reads the message labels made here.
    buildHiddenControls();
    buildStartHint();
    buildCommands();
    // The side panel must exist before answerContextRequests, which hands its lists and colour
    // controls to the context.
    buildSidePanel();
    answerContextRequests();
    bindShellHandlers();
    bindPrintHandlers();
    m_moveResize = std::make_unique<MoveResizeMode>(*this);
    m_placement = std::make_unique<HairstylePlacement>(*this);
    m_selectionCommands = std::make_unique<SelectionCommands>(*this);
    // Own-hair commands take the selection commands, and edit commands and retouch tools take the
    // view sizes, so these constructions keep this order.
    m_ownHair = std::make_unique<OwnHairCommands>(*this, *m_selectionCommands);
    m_viewSizes = std::make_unique<ViewSizeCommands>(*this);
    m_editCommands = std::make_unique<EditCommands>(*this, *m_viewSizes);
    m_acquisition = std::make_unique<Acquisition>(*this);
    // Needs the colour panel made by buildSidePanel.
    m_virtualColours = std::make_unique<VirtualColours>(*this, *m_colours);
    m_retouchTools = std::make_unique<RetouchTools>(*this, *m_viewSizes);
    // Needs both the retouch tools and the tool bar's lasso button.
    placeRetouchSettings();
    // The styles panel places a chosen hairstyle through this callback, so m_placement is made
    // before it.
    m_styles->PlaceHairstyle = [this](const QString& path) {
        m_placement->PlaceHairstyle(path);
    };
    m_webUpdate = std::make_unique<WebUpdate>(*this);
    bindHandler(CommandId::WebUpdate, [this] { m_webUpdate->checkWebUpdate(); });
    // Makes m_sheets, which connectCommandRequests then connects, so the order of these two calls
    // matters.
    bindSheetCommands();
    bindClientCommands();
    connectCommandRequests();
    bindWizardCommand();
    // Runs after every panel exists, because restoring settings writes into the styles and colour
    // panels.
    createContents();
    // The about box and the preferences dialog come right after the window, in
    // that order, and read the settings once, now.
    m_about = new AboutBox(this);
    bindHandler(CommandId::About, [this] { m_about->showAbout(); });
    m_preferences = new PreferencesDialog(*this, this);
    // Saved preferences move the palette's sliders and buttons through the setters below.
    connect(m_preferences, &PreferencesDialog::colourMixPercentSaved, this, &MainWindow::setColourMixPercent);
    connect(m_preferences, &PreferencesDialog::makeUpIntensitySaved, this, &MainWindow::setMakeUpIntensity);
    connect(m_preferences, &PreferencesDialog::paletteColourSaved, this, &MainWindow::setPaletteColour);
    bindHandler(CommandId::Preferences, [this] { m_preferences->showPreferences(); });
    m_help = new HelpWindow(*this, this);
    m_history = new HistoryWindow(*this, m_mdiArea, this);
    bindHandler(CommandId::History, [this] { m_history->showHistory(); });
    // The language last, so that it finds every window made so far; later ones
    // are translated as they appear.
    m_language = std::make_unique<LanguageChoice>(*this, m_languageBox);
    // A language change reloads the shared wording and recomposes the caption, because Label181's
    // text changed with it.
    connect(m_language.get(), &LanguageChoice::languageChanged, this, [this] {
        Wording::SetTexts(MessageLabels::WordingTexts(this));
        setWindowTitle(composedTitle(*this));
        m_styles->LanguageChanged();
        m_clients->LanguageChanged();
    });
    bindHandler(CommandId::English, [this] { m_language->chooseEnglish(); });
    bindHandler(CommandId::Portuguese, [this] { m_language->choosePortuguese(); });
    // Started only after its signal is connected and both language commands are bound.
    m_language->Start();
}

MainWindow::~MainWindow() {
    // The sentences below the windows go back to English with the window that translated them.
    Wording::SetTexts({});
    // Hidden while still whole: hiding moves the focus and may activate another
    // document, and the panels that hear of it call back into this window.
    hide();
    // Runs while the window is still whole.
    releasePrintHandlers();
    // Destroying the children hides them, and the documents' area would announce
    // activations to panels whose window is already half gone.
    m_mdiArea->disconnect();
    // With the filter gone, the resizes of teardown no longer reach eventFilter.
    m_mdiArea->viewport()->removeEventFilter(this);
    // With its signals cut, currentChanged no longer runs sidePageChosen while the pages are
    // destroyed.
    m_sidePanel->disconnect();
}

void MainWindow::buildHiddenControls() {
    // The hidden type list: its entries are the type folder names and are never translated.
    m_typeList = new QListWidget(this);
    m_typeList->setObjectName(QStringLiteral("CB_TIPO"));
    // A row's index is the type index: selectTypeIndex and currentTypeIndex both work through this
    // list.
    m_typeList->addItems(HairstyleLibrary::TypeCaptions());
    m_typeList->hide();

    m_languageBox = new QComboBox(this);
    m_languageBox->setObjectName(QStringLiteral("CB_IniLang"));
    // Two entries in this order, English at index 0, handed to LanguageChoice as its box.
    m_languageBox->addItems({QStringLiteral("English"), QStringLiteral("Portugues")});
    m_languageBox->hide();

    // Creates the hidden labels that MessageText reads.
    MessageLabels::Create(this);
}

void MainWindow::buildStartHint() {
    // Lies on the work area under the photo windows, and is seen only while there are none.
    m_startHint = new QFrame(m_mdiArea->viewport());
    m_startHint->setObjectName(QStringLiteral("StartHint"));
    m_startHint->setStyleSheet(
        QStringLiteral("#StartHint { background: #F4F7FC; border: 1px solid #4275D6; border-radius: 6px; }"
                       "#LabelStartHint { color: #1A1A40; font-size: 11pt; }"));
    m_startHintText =
        new QLabel(tr("To start, open a photo: click one on the Photos tab, or press Ctrl+O. Then "
                      "click a hairstyle on the Styles tab."),
                   m_startHint);
    m_startHintText->setObjectName(QStringLiteral("LabelStartHint"));
    m_startHintText->setTextFormat(Qt::PlainText);
    m_startHintText->setWordWrap(true);
    m_startHintText->setAlignment(Qt::AlignCenter);
    m_samplePhotoButton = new QPushButton(tr("Open the &sample portrait"), m_startHint);
    m_samplePhotoButton->setObjectName(QStringLiteral("BtnSamplePhoto"));
    m_samplePhotoButton->setToolTip(tr("Open the sample portrait that comes with the program"));
    m_samplePhotoButton->setAccessibleName(tr("Open the sample portrait"));
    // Opens the sample just as Open Photo opens a chosen file.
    connect(m_samplePhotoButton, &QPushButton::clicked, this, [this] { OpenPhotoFile(samplePhotoPath()); });
    auto* layout = new QVBoxLayout(m_startHint);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(m_startHintText);
    layout->addWidget(m_samplePhotoButton, 0, Qt::AlignHCenter);
    // A fixed width keeps the wrapped text at 380 pixels, so adjustSize gives the same frame width
    // in every language.
    m_startHintText->setFixedWidth(380);
    // Resizes of the viewport and layout requests of the hint both come to eventFilter, which
    // re-centres the hint.
    m_mdiArea->viewport()->installEventFilter(this);
    m_startHint->installEventFilter(this);
    // Sets the first state at construction, when no photo window exists yet.
    updateStartHint();
}

QString MainWindow::samplePhotoPath() const {
    // ProgramDir ends in '/', so this is simply appended.
    return ProgramDir() + QStringLiteral("Photos/astronaut-portrait.jpg");
}

void MainWindow::updateStartHint() {
    // A window being closed is hidden at once, though it goes only later.
    const auto windows = m_mdiArea->subWindowList();
    // True for an empty list and for a list whose windows are all hidden: one window being closed
    // counts as none.
    const bool empty = std::none_of(windows.cbegin(), windows.cend(),
                                    [](const QMdiSubWindow* sub) { return !sub->isHidden(); });
    // Checked again at each update, so the button goes away if the sample file is removed.
    m_samplePhotoButton->setVisible(IsRegularFile(samplePhotoPath()));
    m_startHint->setVisible(empty);
    // Only a visible hint is placed.
    if (empty)
        placeStartHint();
}

void MainWindow::placeStartHint() {
    // Sized first, so the centring uses the current text and button.
    m_startHint->adjustSize();
    const QRect area = m_mdiArea->viewport()->rect();
    QRect hint(QPoint(), m_startHint->size());
    // Example: a 600×400 viewport has its centre at (299,199); a 428×120 hint has its centre at
    // (213,59), so its top-left goes to (86,140).
    hint.moveCenter(area.center());
    m_startHint->move(hint.topLeft());
    // Lowered beneath the sibling sub-windows, so any photo window covers it.
    m_startHint->lower();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The work area changed size, or the hint's texts changed with the language.
    if ((watched == m_mdiArea->viewport() && event->type() == QEvent::Resize) ||
        (watched == m_startHint && event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(this, &MainWindow::placeStartHint, Qt::QueuedConnection);
    // The event is never eaten: the viewport and the hint still handle it themselves.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::buildCommands() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MM_MENU"));
    QHash<QString, QMenu*> menus;
    for (const auto& m : CommandTable::Menus()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QLatin1String(m.objectName));
        menu->menuAction()->setObjectName(QLatin1String(m.objectName));
        // Menus are looked up by object name, so each item's menu must be listed by Menus().
        menus.insert(QLatin1String(m.objectName), menu);
        // Managed menus and commands gather in m_managed.
        if (m.managed)
            m_managed.append(menu->menuAction());
    }
    for (const auto& item : CommandTable::MenuItems()) {
        QMenu* menu = menus.value(QLatin1String(item.menu));
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        const CommandId id = item.id;
        action->setObjectName(QLatin1String(ObjectName(id)));
        // An empty shortcut string means the item has no shortcut.
        if (*item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut), QKeySequence::PortableText));
        if (item.managed)
            m_managed.append(action);
        if (item.separatorAfter)
            menu->addSeparator();
        setCommand(id, action);
        // The id is captured by value, so each action runs its own command.
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
    // Exit keeps its Ctrl+X and takes the desktop's usual Ctrl+Q as well.
    QAction* exit = command(CommandId::Exit);
    // The first shortcut stays the primary one.
    exit->setShortcuts({exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    m_toolBar = addToolBar(tr("Tools"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_modeGroup = new QActionGroup(this);
    m_modeGroup->setExclusive(true);
    for (const auto& button : CommandTable::ToolButtons()) {
        const CommandId id = button.id;
        const QString name = QLatin1String(ObjectName(id));
        const QString hint = QLatin1String(button.hint);
        QAction* action = m_toolBar->addAction(Glyphs::ToolGlyph(name), hint);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (button.modeGroup) {
            action->setCheckable(true);
            // The exclusive group keeps at most one mode button checked at a time.
            m_modeGroup->addAction(action);
        }
        if (button.managed)
            m_managed.append(action);
        if (button.menuItem)
            shareHandler(id, *button.menuItem);
        if (QWidget* widget = m_toolBar->widgetForAction(action)) {
            // The button widget carries the action's name and accessible name.
            widget->setObjectName(name);
            widget->setAccessibleName(hint);
        }
        if (button.separatorAfter)
            m_toolBar->addSeparator();
        setCommand(id, action);
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
    // The program starts in Move, Resize mode, so its button starts checked.
    command(CommandId::MoveResizeButton)->setChecked(true);
}

void MainWindow::buildSidePanel() {
    m_sideDock = new QDockWidget(this);
    m_sideDock->setObjectName(QStringLiteral("SidePanelDock"));
    // The dock cannot be moved, floated or closed, and its empty title-bar widget hides its title.
    m_sideDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_sideDock->setTitleBarWidget(new QWidget(m_sideDock));
    m_sidePanel = new QTabWidget(m_sideDock);
    m_sidePanel->setObjectName(QStringLiteral("JvPageControl1"));
    m_sidePanel->setFixedWidth(200);
    m_sidePanel->setAccessibleName(tr("Side panel"));
    m_sidePanel->setStyleSheet(QStringLiteral("QTabBar::tab { background: #4275D6; color: white; padding: "
                                              "1px 4px; margin-right: 1px; height: 18px; }"
                                              "QTabBar::tab:selected { background: #2F5DB8; }"));
    m_sidePanel->tabBar()->setExpanding(true);
    m_sidePanel->tabBar()->setUsesScrollButtons(false);
    // The four tabs share the 200-pixel width: no scroll buttons and no elided captions.
    m_sidePanel->tabBar()->setElideMode(Qt::ElideNone);

    m_photos = new PhotosPanel(*this, m_sidePanel);
    m_styles = new StylesPanel(*this, m_typeList, m_sidePanel);
    m_colours = new ColourPanel(*this, m_mdiArea, m_sidePanel);
    connect(m_colours->updateColorButton(), &QToolButton::clicked, this,
            [this] { m_placement->updateColour(); });
    QWidget* colors = m_colours;
    m_gallery = new GalleryPanel(*this, m_sidePanel);
    const QList<std::pair<QWidget*, const char*>> pages{
        {m_photos, "Photos"}, {m_styles, "Styles"}, {colors, "Colors"}, {m_gallery, "Gallery"}};
    int sheet = 1;
    for (const auto& [page, caption] : pages) {
        // Pages are added in SidePage order, so TabSheet1..4 match the enum's indices 0..3, which
        // turnToSidePage relies on.
        page->setObjectName(QStringLiteral("TabSheet%1").arg(sheet++));
        m_sidePanel->addTab(page, tr(caption));
    }
    // The client chooser sits above the tabs and decides what Photos and Gallery show.
    auto* side = new QWidget(m_sideDock);
    side->setObjectName(QStringLiteral("SidePanelColumn"));
    m_clients = new ClientsPanel(*this, side);
    m_clients->setFixedWidth(200);
    // The tab widget moves from the dock into the column, under the client chooser.
    m_sidePanel->setParent(side);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_clients, 0, Qt::AlignLeft);
    column->addWidget(m_sidePanel, 1);
    m_sideDock->setWidget(side);
    addDockWidget(Qt::RightDockWidgetArea, m_sideDock);
    connect(m_sidePanel, &QTabWidget::currentChanged, this, [this] {
        // The flag set by turnToSidePage stops page changes made in code from running the change
        // handling twice.
        if (!m_changingPageInCode)
            sidePageChosen();
    });
}

void MainWindow::createContents() {
    // The wait cursor covers setting the title, registering the cursors and restoring the
    // settings.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(composedTitle(*this));
    CursorTable::RegisterCustomCursors();
    // The working state is reset to its defaults before the stored settings are written into it.
    state() = WorkingState{};
    restoreSettings();
    QApplication::restoreOverrideCursor();
}

void MainWindow::restoreSettings() {
    // Folder and type: a stored value that names nothing known falls back to the
    // design-time pair, so it never reaches a path.
    m_styles->RestoreSelection(Registry::ReadValue(QStringLiteral("StylesButton")),
                               Registry::ReadValue(QStringLiteral("TypeButton")));
    m_colours->RestoreSettings();
    // SmoothEdges is always stored by RegisterInstallation; the other two keys may have nothing
    // stored.
    state().SmoothEdges = SmoothEdgesFromText(Registry::ReadValue(QStringLiteral("SmoothEdges")));
    state().FitEachHairstyle =
        FitEachHairstyleFromText(Registry::ReadValue(QStringLiteral("FitEachHairstyle")));
    state().OpenPhotosFitted =
        OpenPhotosFittedFromText(Registry::ReadValue(QStringLiteral("OpenPhotosFitted")));
}

void MainWindow::bindWizardCommand() {
    // One styles creator at a time: a second click brings the open one to the front.
    bindHandler(CommandId::StylesCreatorWizard, [this] {
        // Finds any wizard already made as a child, hidden or shown, so only one is ever created.
        auto* wizard = findChild<StylesWizard*>();
        if (!wizard) {
            wizard = new StylesWizard(*this, this);
            connect(wizard, &StylesWizard::listedStylesChanged, this,
                    [this] { reloadPage(SidePage::Styles); });
            connect(wizard, &StylesWizard::hairstyleSaved, this, [this](const QString& path, int typeIndex) {
                // A saved hairstyle is shown from the "User" folder under the type index the
                // wizard reports.
                m_styles->ShowHairstyle(QStringLiteral("User"), typeIndex, path);
            });
        }
        ShowCentredAndRaise(wizard, this);
    });
}

void MainWindow::bindSheetCommands() {
    m_sheets = std::make_unique<SheetCommands>(*this);
    bindHandler(CommandId::See21Hairstyles, [this] { m_sheets->seeTwentyOne(); });
    bindHandler(CommandId::See8Hairstyles, [this] { m_sheets->seeEight(); });
    bindHandler(CommandId::PrintPreview, [this] { m_sheets->printPreview(); });
    connect(m_gallery->BT_VERGALLERY, &QToolButton::clicked, this, [this] { m_sheets->seeGallery(); });
}

void MainWindow::connectCommandRequests() {
    // A command that needs another's work asks for it; the work is done by the function that does it.
    const auto moveResize = [this] {
        enterMoveResizeMode();
    };
    connect(m_placement.get(), &HairstylePlacement::moveResizeModeRequested, this, moveResize);
    connect(m_selectionCommands.get(), &SelectionCommands::moveResizeModeRequested, this, moveResize);
    connect(m_viewSizes.get(), &ViewSizeCommands::moveResizeModeRequested, this, moveResize);
    connect(m_editCommands.get(), &EditCommands::moveResizeModeRequested, this, moveResize);
    connect(m_acquisition.get(), &Acquisition::moveResizeModeRequested, this, moveResize);
    connect(m_retouchTools.get(), &RetouchTools::moveResizeModeRequested, this, moveResize);
    connect(m_sheets.get(), &SheetCommands::moveResizeModeRequested, this, moveResize);
    connect(m_photos, &PhotosPanel::moveResizeModeRequested, this, moveResize);
    connect(m_gallery, &GalleryPanel::moveResizeModeRequested, this, moveResize);

    connect(m_photos, &PhotosPanel::maximizeToggled, this,
            [this] { toggleSidePanelMaximized(SidePage::Photos); });
    connect(m_styles, &StylesPanel::maximizeToggled, this,
            [this] { toggleSidePanelMaximized(SidePage::Styles); });
    connect(m_gallery, &GalleryPanel::maximizeToggled, this,
            [this] { toggleSidePanelMaximized(SidePage::Gallery); });
    // The gallery can ask for a hidden side panel to be shown again.
    connect(m_gallery, &GalleryPanel::sidePanelNeeded, this, &MainWindow::revealSidePanel);

    const auto hideHairstyle = [this] {
        m_placement->hideHairstyle();
    };
    connect(m_selectionCommands.get(), &SelectionCommands::hideHairstyleRequested, this, hideHairstyle);
    connect(m_retouchTools.get(), &RetouchTools::hideHairstyleRequested, this, hideHairstyle);
    connect(m_retouchTools.get(), &RetouchTools::colourLockToggleRequested, this,
            [this] { m_colours->palette()->toggleColourLock(); });

    bindHandler(CommandId::Undo, [this] { undo(); });
    // The colour panel's undo goes the same way as the Undo command.
    connect(m_colours, &ColourPanel::undoRequested, this, [this] { undo(); });
}

void MainWindow::undo() {
    // The document is undone first, and the colour panel's turn is taken back after it.
    m_editCommands->undo();
    m_colours->TakeBackTurnAfterUndo();
}

void MainWindow::placeRetouchSettings() {
    // The line width sits on the tool bar right after the two tool buttons that use it.
    QAction* after = command(CommandId::LassoSelectButton);
    m_toolBar->insertWidget(after, m_retouchTools->LineWidthComboBox1);
    Palette* palette = m_colours->palette();
    // The make-up intensity slider drives the retouch tools, as the make-up colour chosen on the
    // palette does.
    connect(palette->janTracker2, &QSlider::valueChanged, this,
            [this](int value) { m_retouchTools->janTracker2ChangedValue(value); });
    connect(palette, &Palette::makeUpColourChosen, this,
            [this](const QColor& colour) { m_retouchTools->MakeUpColourChanged(colour); });
}

void MainWindow::selectTypeIndex(int index) {
    m_typeList->setCurrentRow(index);
}

void MainWindow::answerContextRequests() {
    // The context's CreateDocument reaches makeDocument through this maker.
    setDocumentMaker([this](const DocumentSource& source) { return makeDocument(source); });
    setTypeList(m_typeList);
    setSidePanel(m_sidePanel);
    setListedFiles(SidePage::Styles, m_styles->stylesList);
    setListedFiles(SidePage::Gallery, m_gallery->ImageEnMView3);
    setGalleryStore([this](const QImage& picture, QWidget* errorParent) {
        return m_gallery->StorePicture(picture, errorParent);
    });
    setColourControls(m_colours->palette()->OvalButton1, m_colours->palette()->janTracker2);
    ContextRequests& asked = requests();
    // The context's requests become calls on this window.
    connect(&asked, &ContextRequests::commandStateUpdate, this, &MainWindow::applyCommandState);
    connect(&asked, &ContextRequests::sidePage, this, &MainWindow::turnToSidePage);
    connect(&asked, &ContextRequests::colourLockRelease, this, [this] { m_colours->releaseColorLock(); });
}

void MainWindow::turnToSidePage(SidePage page, bool runChangeHandling) {
    // The dock is shown first, so a requested page is seen even when the panel was hidden.
    m_sideDock->show();
    // The flag brackets the index change, so currentChanged does not call sidePageChosen by
    // itself.
    m_changingPageInCode = true;
    m_sidePanel->setCurrentIndex(int(page));
    m_changingPageInCode = false;
    // Runs even when the page was already current and no change signal came.
    if (runChangeHandling)
        sidePageChosen();
}

void MainWindow::revealSidePanel() {
    // An already shown panel is left alone, with no extra layout.
    if (!m_sideDock->isHidden())
        return;
    m_sideDock->show();
    // Laid out now, so that a maximized document has its final size at once.
    if (layout())
        layout()->activate();
}

void MainWindow::setColourMixPercent(int percent) {
    m_colours->palette()->janTracker1->setValue(percent);
}

void MainWindow::setMakeUpIntensity(int intensity) {
    m_colours->palette()->janTracker2->setValue(intensity);
}

void MainWindow::setPaletteColour(int n, quint32 colour) {
    // n counts from 1 to 42, and the colour is in 0x00BBGGRR order.
    m_colours->palette()->SetButtonColour(n, colour);
}

bool MainWindow::event(QEvent* event) {
    // The base handles the event first, and its result is returned unchanged.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // Each activation clears ClosingAll and updates every command's state; only the first goes
        // on.
        FormActivate();
    } else if (event->type() == QEvent::Show && state().FirstActivation) {
        // Some desktops (or none, on a bare virtual display) never activate the
        // window; its first showing then counts as the first activation.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again, because a real activation may have come before the queued call.
                if (state().FirstActivation)
                    FormActivate();
            },
            Qt::QueuedConnection);
    }
    return handled;
}

void MainWindow::FormActivate() {
    state().ClosingAll = false;
    UpdateCommandState(true);
    if (!state().FirstActivation)
        return;
    // The first activation refreshes every page under a wait cursor, then shows the Photos page.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_styles->RefreshStyles();
    m_gallery->RefreshGallery();
    m_photos->RefreshPhotos();
    m_clients->Refresh();
    // No change handling, because the Photos page was just refreshed.
    showSidePage(SidePage::Photos, false);
    // Cleared last, so both the activation and the queued first showing find it still set until
    // the refresh is done.
    state().FirstActivation = false;
    QApplication::restoreOverrideCursor();
}

void MainWindow::showPhotosPage() {
    showSidePage(SidePage::Photos, false);
}

void MainWindow::toggleSidePanel() {
    m_sideDock->setVisible(!m_sideDock->isVisible());
}

void MainWindow::sidePageChosen() {
    const SidePage page = currentSidePage();
    // The Colors page captures its target rather than reloading a list.
    if (page == SidePage::Colors)
        m_colours->CaptureTarget();
    else
        reloadPage(page);
}

void MainWindow::reloadPage(SidePage page) {
    switch (page) {
    case SidePage::Photos:
        m_photos->RefreshPhotos();
        break;
    case SidePage::Styles:
        m_styles->RefreshStyles();
        break;
    case SidePage::Gallery:
        m_gallery->RefreshGallery();
        break;
    case SidePage::Colors:
        // The Colors page has nothing to reload here.
        break;
    }
}
