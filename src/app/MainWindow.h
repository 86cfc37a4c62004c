#pragma once

#include "app/MainContext.h"
#include "app/WorkingState.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class QActionGroup;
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
class ViewSizeCommands;
class EditCommands;
class Acquisition;
class ColourPanel;
class VirtualColours;

// The main window: the multiple-document frame with its menu, tool bar and side
// panel, the owner of the working state shared by all commands.
class TF_HAIR : public QMainWindow, public MainContext {
    Q_OBJECT
public:
    // programDir is the folder of the program and its workspace, ending in '/'.
    explicit TF_HAIR(const QString& programDir, QWidget* parent = nullptr);
    ~TF_HAIR() override;

    // MainContext
    QWidget* mainWidget() override { return this; }
    const QString& ProgramDir() const override { return m_programDir; }
    WorkingState& state() override { return m_state; }
    TF_FILHO* activeDocument() const override;
    QList<TF_FILHO*> documents() const override;
    TF_FILHO* CreateDocument() override;
    int currentTypeIndex() const override;
    void selectTypeIndex(int index) override;
    QAction* command(const QString& objectName) const override;
    QString MessageText(const QString& label) const override;
    void UpdateCommandState(bool countAll) override;
    void showSidePage(SidePage page, bool runChangeHandling) override;

    QString openDialogFileName() const override { return m_openDialogFileName; }
    void setOpenDialogFileName(const QString& path) override { m_openDialogFileName = path; }

    void bindHandler(const QString& objectName, std::function<void()> handler) override;

    QMdiArea* MdiArea() const { return m_mdiArea; }
    QTabWidget* SidePanel() const { return m_sidePanel; }
    StylesPanel* styles() const { return m_styles; }
    PhotosPanel* photos() const { return m_photos; }
    GalleryPanel* gallery() const { return m_gallery; }
    MoveResizeMode* moveResize() const { return m_moveResize.get(); }
    HairstylePlacement* placement() const { return m_placement.get(); }
    ViewSizeCommands* viewSizes() const { return m_viewSizes.get(); }

    // Handlers of the shell's own commands.
    void FormActivate();
    void AbrirFoto1Click();
    void Fechar1Click();
    void FecharTudo1Click();
    void Sair1Click();
    void TopicosAjuda1Click();
    void BT_FOTOSClick();
    void BT_TABSClick();
    void JvPageControl1Change();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildCommands();
    void buildSidePanel();
    void buildHiddenControls();
    void bindShellHandlers();
    void FormCreate();
    void restoreSettings();
    void runCommand(const QString& objectName);
    void FormClose();
    QMdiSubWindow* subWindowOf(TF_FILHO* document) const;

    QString m_programDir;
    WorkingState m_state;
    QString m_openDialogFileName;

    QMdiArea* m_mdiArea = nullptr;
    QTabWidget* m_sidePanel = nullptr;
    QDockWidget* m_sideDock = nullptr;
    QToolBar* m_toolBar = nullptr;
    QActionGroup* m_modeGroup = nullptr;
    QListWidget* m_typeList = nullptr;  // CB_TIPO
    QComboBox* m_languageBox = nullptr; // CB_IniLang
    StylesPanel* m_styles = nullptr;
    PhotosPanel* m_photos = nullptr;
    GalleryPanel* m_gallery = nullptr;
    ColourPanel* m_colours = nullptr;

    std::unique_ptr<MoveResizeMode> m_moveResize;
    std::unique_ptr<HairstylePlacement> m_placement;
    std::unique_ptr<SelectionCommands> m_selectionCommands;
    std::unique_ptr<ViewSizeCommands> m_viewSizes;
    std::unique_ptr<EditCommands> m_editCommands;
    std::unique_ptr<Acquisition> m_acquisition;
    std::unique_ptr<VirtualColours> m_virtualColours;

    QHash<QString, QAction*> m_commands;
    QList<QAction*> m_managed;
    QHash<QString, std::function<void()>> m_handlers;
    QHash<QString, QString> m_sharedHandler; // tool button -> menu item
    bool m_changingPageInCode = false;
};
