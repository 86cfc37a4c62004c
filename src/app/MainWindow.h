#pragma once

#include "components/printing/PicturePrinting.h"
#include "core/CommandId.h"
#include "core/MainContext.h"
#include "core/WorkingState.h"

#include <array>

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QActionGroup;
class QLabel;
class QPushButton;
class QListWidget;
class QComboBox;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QTabWidget;
class QToolBar;
class StylesPanel;
class PhotosPanel;
class GalleryPanel;
class MoveResizeMode;
class HairstylePlacement;
class SelectionCommands;
class OwnHairCommands;
class ViewSizeCommands;
class EditCommands;
class Acquisition;
class RetouchTools;
class ColourPanel;
class VirtualColours;
class PreferencesDialog;
class LanguageChoice;
class AboutBox;
class HelpWindow;
class HistoryWindow;
class WebUpdate;
class SheetCommands;
class ClientsPanel;
class BeforeAfterWindow;
class LooksComparisonWindow;

// The main window: the multiple-document frame with its menu, tool bar and side
// panel, and the context its subsystems share.
class MainWindow : public QMainWindow, public MainContext {
    Q_OBJECT
public:
    // programDir is the folder of the program and its workspace, ending in '/'.
    explicit MainWindow(const QString& programDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What the panels and the preferences ask of the window by their signals.
    void selectTypeIndex(int index);
    // Shows a hidden side panel and lays the window out at once.
    void revealSidePanel();
    void reloadPage(SidePage page);
    // The Maximize toggle the Photos, Styles and Gallery tabs share.
    bool sidePanelMaximized() const;
    void toggleSidePanelMaximized(SidePage pressedTab);
    // The colour-mix percentage (janTracker1), the make-up intensity (janTracker2)
    // and the colour (0x00BBGGRR) of palette button n, 1..42.
    void setColourMixPercent(int percent);
    void setMakeUpIntensity(int intensity);
    void setPaletteColour(int n, quint32 colour);

    QMdiArea* MdiArea() const { return m_mdiArea; }
    QTabWidget* SidePanel() const { return m_sidePanel; }
    StylesPanel* styles() const { return m_styles; }
    PhotosPanel* photos() const { return m_photos; }
    GalleryPanel* gallery() const { return m_gallery; }
    MoveResizeMode* moveResize() const { return m_moveResize.get(); }
    HairstylePlacement* placement() const { return m_placement.get(); }
    ViewSizeCommands* viewSizes() const { return m_viewSizes.get(); }
    RetouchTools* retouchTools() const { return m_retouchTools.get(); }
    ColourPanel* colours() const { return m_colours; }
    // The preferences dialog, created right after the window and living as long.
    PreferencesDialog* preferences() const { return m_preferences; }
    // The about box, created right after the window and living as long.
    AboutBox* about() const { return m_about; }
    // The help window, shown by Help > Velmora Help.
    HelpWindow* help() const { return m_help; }
    // The window of Edit > History.
    HistoryWindow* historyWindow() const { return m_history; }
    WebUpdate* webUpdate() const { return m_webUpdate.get(); }
    LanguageChoice* language() const { return m_language.get(); }
    SheetCommands* sheets() const { return m_sheets.get(); }
    // The client chooser above the side panel.
    ClientsPanel* clients() const { return m_clients; }
    // The window of View > Before / After.
    BeforeAfterWindow* beforeAfter() const { return m_beforeAfter; }
    // The window that shows a client's marked looks side by side.
    LooksComparisonWindow* comparison() const { return m_comparison; }

    // The Move, Resize Hairstyle mode (its reset), with which most commands begin.
    void enterMoveResizeMode();
    // Undo of the active document, and the colour panel's turn taken back with it.
    void undo();

    // Opens a photo file as a document, as Open Photo does with the chosen file.
    void OpenPhotoFile(const QString& path);
    // Files another launch of the program handed over: opened as photos, and
    // the window comes to the front.
    void OpenHandedPhotos(const QStringList& paths);

    // Handlers of the shell's own commands.
    void FormActivate();
    void openPhoto();
    void closeDocument();
    void closeAllDocuments();
    void exitWindow();
    void showHelpTopics();
    void showPhotosPage();
    void toggleSidePanel();
    void sidePageChosen();
    // Printing (PrintCommands.cpp).
    void print();
    // Print's choice of the document at its photo file's resolution.
    PicturePrinting::FullResolutionOffer FullResolutionPrint(Document* document);
    void printSetup();
    // Clients (ConsultationCommands.cpp): File > Consultation Handout, and a
    // photo opened while a client is chosen, which is copied into the client's
    // Photos folder first (the path to open; the path itself when nothing was copied).
    void writeConsultationHandout();
    QString photoForChosenClient(const QString& path);
    // The client's looks marked on the Gallery tab, at most four, side by side.
    void compareMarkedLooks();

    // The hint the empty work area shows, and its button that opens the sample portrait.
    QWidget* startHint() const { return m_startHint; }
    QPushButton* samplePhotoButton() const { return m_samplePhotoButton; }
    // The portrait that comes with the program, in the workspace's Photos folder.
    QString samplePhotoPath() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildCommands();
    void buildSidePanel();
    void buildHiddenControls();
    void buildStartHint();
    // Shows the start hint while no photo window is open, centred in the work area.
    void updateStartHint();
    void placeStartHint();
    void bindShellHandlers();
    void bindPrintHandlers();
    void releasePrintHandlers();
    void createContents();
    void restoreSettings();
    void bindWizardCommand();
    // The client size a new document may take in the work area.
    QSize documentRoom() const;
    void bindSheetCommands();
    void bindClientCommands();
    void connectCommandRequests();
    void placeRetouchSettings();
    // What the context's requests do here.
    Document* makeDocument(const DocumentSource& source);
    void applyCommandState(bool countAll);
    void turnToSidePage(SidePage page, bool runChangeHandling);
    void answerContextRequests();
    void setSidePanelMaximizedState(bool maximized);
    void setSideThumbnailSize(int edge);
    void releaseOnClose();
    void openHandedPhotosWhenFree();
    QMdiSubWindow* subWindowOf(Document* document) const;

    QStringList m_handedPhotos;    // handed over, not opened yet
    bool m_handedRetryDue = false; // a later look is planned while a dialog is up

    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_startHint = nullptr;
    QLabel* m_startHintText = nullptr;
    QPushButton* m_samplePhotoButton = nullptr;
    QTabWidget* m_sidePanel = nullptr;
    QDockWidget* m_sideDock = nullptr;
    QToolBar* m_toolBar = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QListWidget* m_typeList = nullptr;  // CB_TIPO
    QComboBox* m_languageBox = nullptr; // CB_IniLang
    StylesPanel* m_styles = nullptr;
    PhotosPanel* m_photos = nullptr;
    GalleryPanel* m_gallery = nullptr;
    ClientsPanel* m_clients = nullptr;
    ColourPanel* m_colours = nullptr;

    std::unique_ptr<MoveResizeMode> m_moveResize;
    std::unique_ptr<HairstylePlacement> m_placement;
    std::unique_ptr<SelectionCommands> m_selectionCommands;
    std::unique_ptr<OwnHairCommands> m_ownHair;
    std::unique_ptr<ViewSizeCommands> m_viewSizes;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<Acquisition> m_acquisition;
    std::unique_ptr<RetouchTools> m_retouchTools;
    std::unique_ptr<VirtualColours> m_virtualColours;
    std::unique_ptr<WebUpdate> m_webUpdate;
    PreferencesDialog* m_preferences = nullptr;    // a child window: goes with the main window
    AboutBox* m_about = nullptr;                   // the same
    HelpWindow* m_help = nullptr;                  // the same
    HistoryWindow* m_history = nullptr;            // the same
    BeforeAfterWindow* m_beforeAfter = nullptr;    // the same
    LooksComparisonWindow* m_comparison = nullptr; // the same
    std::unique_ptr<LanguageChoice> m_language;
    std::unique_ptr<SheetCommands> m_sheets; // last: its sheets go first

    QList<QAction*> m_managed;
    bool m_changingPageInCode = false;
};
