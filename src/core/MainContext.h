#pragma once

#include "core/CommandId.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QImage;
class QWidget;
class Document;
class RetouchTool;
struct DocumentSource;
struct WorkingState;

// The side panel's pages, in tab order.
enum class SidePage { Photos = 0, Styles = 1, Colors = 2, Gallery = 3 };

// The narrow way from a subsystem to the main window: the shared working state,
// the documents, the commands (to bind their handlers), the side panel and the
// message texts. What a subsystem needs of another command's work it asks for
// by a signal of its own, which the main window connects.
class MainContext {
public:
    virtual ~MainContext() = default;

    virtual QWidget* mainWidget() = 0;
    // The program folder, ending in '/'.
    virtual const QString& ProgramDir() const = 0;
    virtual WorkingState& state() = 0;

    virtual Document* activeDocument() const = 0;
    virtual QList<Document*> documents() const = 0;
    // Creates a document from the source: the creation flags of the working
    // state are set for the creation and cleared after it. Returns nullptr,
    // after telling the user why, when the photo cannot be loaded.
    virtual Document* CreateDocument(const DocumentSource& source) = 0;

    // The hidden type list: its selected index is the current hairstyle type.
    virtual int currentTypeIndex() const = 0;

    // Binds the handler of a menu item or tool button; a tool button that shares
    // a menu item's handler runs it too.
    virtual void bindHandler(CommandId id, std::function<void()> handler) = 0;
    virtual QAction* command(CommandId id) const = 0;

    // The text of one of the main window's hidden message labels ("Label4").
    virtual QString MessageText(const QString& label) const = 0;

    virtual void UpdateCommandState(bool countAll) = 0;

    // The side panel: makes a page active (with runChangeHandling, runs the
    // page change handling as a tab click would) and tells which page is shown.
    virtual void showSidePage(SidePage page, bool runChangeHandling) = 0;
    virtual SidePage currentSidePage() const = 0;
    // The files the Styles or Gallery list shows, in list order (none for the other pages).
    virtual QStringList listedFiles(SidePage page) const = 0;
    // Stores a picture as the next numbered picture of the gallery and reloads
    // the Gallery list. A failure is reported in an error box over errorParent
    // (the main window when none), and the result is empty; otherwise it is the
    // path of the picture written.
    virtual QString StoreInGallery(const QImage& picture, QWidget* errorParent) = 0;

    // The colour panel's lock button (BT_LOCK), released by the mode reset.
    virtual void releaseColorLock() = 0;

    // The drawing colour of the retouch tools: the colour-mix button's selection
    // colour. Setting a different colour runs the button's change handling.
    virtual QColor drawingColour() const = 0;
    virtual void setDrawingColour(const QColor& colour) = 0;
    // The make-up intensity tracker's position, 1..10.
    virtual int makeUpIntensity() const = 0;

    // The retouch tool that is on, or nullptr.
    virtual RetouchTool* activeRetouchTool() const = 0;
};
