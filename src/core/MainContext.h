#pragma once

#include "core/CommandId.h"
#include "core/WorkingState.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QImage;
class QListWidget;
class QMdiArea;
class QSlider;
class QTabWidget;
class QWidget;
class ColorPickerButton;
class Document;
class RetouchTool;
class ThumbnailList;
struct DocumentSource;

// The side panel's pages, in tab order.
enum class SidePage { Photos = 0, Styles = 1, Colors = 2, Gallery = 3 };

// What a subsystem asks of the window around it. The application connects
// these (directly, so the request is done when the call returns).
class ContextRequests : public QObject {
    Q_OBJECT
signals:
    void commandStateUpdate(bool countAll);
    void sidePage(SidePage page, bool runChangeHandling);
    void colourLockRelease();
};

// What the subsystems share: the working state, the documents, the commands
// (to bind their handlers), the side panel's lists, the drawing colour and the
// message texts. The application hands in the widgets that hold these and
// connects the requests; nothing here calls back into the application.
class MainContext {
public:
    // programDir is the program's folder, ending in '/'; mainWidget parents the
    // dialogs of the subsystems and holds the hidden message labels.
    MainContext(QWidget* mainWidget, QString programDir);
    virtual ~MainContext();
    MainContext(const MainContext&) = delete;
    MainContext& operator=(const MainContext&) = delete;

    QWidget* mainWidget() const { return m_mainWidget; }
    const QString& ProgramDir() const { return m_programDir; }
    WorkingState& state() { return m_state; }
    const WorkingState& state() const { return m_state; }
    ContextRequests& requests() { return m_requests; }

    // The documents: the windows of the document area. Virtual so a test can
    // hand in a document of its own without a frame around it.
    void setDocumentArea(QMdiArea* area);
    virtual Document* activeDocument() const;
    virtual QList<Document*> documents() const;

    // Creates a document from the source and shows it. Returns nullptr, after
    // telling the user why, when the photo cannot be loaded (or no maker is set).
    using DocumentMaker = std::function<Document*(const DocumentSource&)>;
    void setDocumentMaker(DocumentMaker maker) { m_documentMaker = std::move(maker); }
    Document* CreateDocument(const DocumentSource& source) const;

    // The hidden type list: its selected row is the current hairstyle type.
    void setTypeList(QListWidget* list);
    int currentTypeIndex() const;

    // The commands: each menu item and tool button, and the handler it runs. A
    // tool button that shares a menu item's handler runs that one while it has none.
    void setCommand(CommandId id, QAction* action) { m_commands[size_t(id)] = action; }
    void shareHandler(CommandId button, CommandId menuItem) { m_sharedHandler.insert(button, menuItem); }
    QAction* command(CommandId id) const { return m_commands[size_t(id)]; }
    void bindHandler(CommandId id, std::function<void()> handler);
    void runCommand(CommandId id) const;
    // How many handlers were bound to each command (exactly one for every command).
    int handlerBindings(CommandId id) const { return m_bindings[size_t(id)]; }

    // The text of one of the main widget's hidden message labels ("Label4").
    QString MessageText(const QString& label) const;

    // Enables the document commands (see ContextRequests).
    void UpdateCommandState(bool countAll) { emit m_requests.commandStateUpdate(countAll); }

    // The side panel: makes a page active (with runChangeHandling, runs the page
    // change handling as a tab click would) and tells which page is shown.
    void setSidePanel(QTabWidget* panel);
    void showSidePage(SidePage page, bool runChangeHandling) {
        emit m_requests.sidePage(page, runChangeHandling);
    }
    SidePage currentSidePage() const;
    // The files the Styles or Gallery list shows, in list order (none for the other pages).
    void setListedFiles(SidePage page, const ThumbnailList* list);
    QStringList listedFiles(SidePage page) const;

    // Stores a picture as the next numbered picture of the gallery and reloads
    // the Gallery list. A failure is reported in an error box over errorParent
    // (the main widget when none), and the result is empty; otherwise it is the
    // path of the picture written.
    using GalleryStore = std::function<QString(const QImage&, QWidget*)>;
    void setGalleryStore(GalleryStore store) { m_galleryStore = std::move(store); }
    QString StoreInGallery(const QImage& picture, QWidget* errorParent) const;

    // The colour panel's lock button (BT_LOCK), released by the mode reset.
    void releaseColorLock() { emit m_requests.colourLockRelease(); }

    // The drawing colour of the retouch tools is the colour-mix button's
    // selection colour; setting a different colour runs the button's change
    // handling. The make-up intensity is its tracker's position, 1..10.
    void setColourControls(ColorPickerButton* drawingColour, QSlider* makeUpIntensity);
    QColor drawingColour() const;
    void setDrawingColour(const QColor& colour);
    int makeUpIntensity() const;

    // The retouch tools, each under its choice; the one the working state has on
    // is the active one (nullptr when none is).
    void setRetouchTool(RetouchToolChoice choice, RetouchTool* tool) {
        m_retouchTools[size_t(choice)] = tool;
    }
    RetouchTool* activeRetouchTool() const { return m_retouchTools[size_t(m_state.Tool)]; }

private:
    QWidget* m_mainWidget;
    QString m_programDir;
    WorkingState m_state;
    ContextRequests m_requests;

    QPointer<QMdiArea> m_documentArea;
    DocumentMaker m_documentMaker;
    QPointer<QListWidget> m_typeList;
    QPointer<QTabWidget> m_sidePanel;
    std::array<QPointer<const ThumbnailList>, 4> m_lists{};
    GalleryStore m_galleryStore;
    QPointer<ColorPickerButton> m_drawingColour;
    QPointer<QSlider> m_makeUpIntensity;
    std::array<RetouchTool*, size_t(RetouchToolChoice::MakeUp) + 1> m_retouchTools{};

    std::array<QAction*, CommandCount> m_commands{};
    std::array<std::function<void()>, CommandCount> m_handlers;
    std::array<int, CommandCount> m_bindings{};
    QHash<CommandId, CommandId> m_sharedHandler; // tool button -> menu item
};
