#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class TF_FILHO;
struct WorkingState;

// The side panel's pages, in tab order.
enum class SidePage { Photos = 0, Styles = 1, Colors = 2, Gallery = 3 };

// The narrow way from a subsystem to the main window: the shared working state,
// the documents, the commands (to click them in code) and the message texts.
class MainContext {
public:
    virtual ~MainContext() = default;

    virtual QWidget* mainWidget() = 0;
    // The program folder, ending in '/'.
    virtual const QString& ProgramDir() const = 0;
    virtual WorkingState& state() = 0;

    virtual TF_FILHO* activeDocument() const = 0;
    virtual QList<TF_FILHO*> documents() const = 0;
    // Creates a document in the mode the caller flagged in the working state.
    // Returns nullptr, after telling the user why, when the photo cannot be loaded.
    virtual TF_FILHO* CreateDocument() = 0;

    // The file name of the open-photo dialog: a document created from a file opens it.
    virtual QString openDialogFileName() const = 0;
    virtual void setOpenDialogFileName(const QString& path) = 0;

    // The hidden type list: its selected index is the current hairstyle type.
    virtual int currentTypeIndex() const = 0;
    virtual void selectTypeIndex(int index) = 0;

    // Binds the handler of a menu item or tool button; a tool button that shares
    // a menu item's handler runs it too.
    virtual void bindHandler(const QString& objectName, std::function<void()> handler) = 0;
    // A command by the object name of its menu item or tool button.
    virtual QAction* command(const QString& objectName) const = 0;
    // Clicks a command in code, so that its handler runs in full.
    void click(const QString& objectName);

    // The text of one of the main window's hidden message labels ("Label4").
    virtual QString MessageText(const QString& label) const = 0;

    virtual void UpdateCommandState(bool countAll) = 0;
    // Makes a page active; with runChangeHandling, runs the page change handling as a tab click would.
    virtual void showSidePage(SidePage page, bool runChangeHandling) = 0;
};
