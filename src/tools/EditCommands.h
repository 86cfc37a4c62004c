#pragma once

#include <QObject>

class MainContext;
class ViewSizeCommands;

// Undo, Redo, Copy and Paste on the active document.
class EditCommands : public QObject {
    Q_OBJECT
public:
    // Paste brings a maximized document back to its normal size through viewSizes.
    EditCommands(MainContext& main, ViewSizeCommands& viewSizes);

    // Undo on the document; the main window binds it, since the colour panel takes its turn back after it.
    void undo();
    void redo();
    void copy();
    void paste();

signals:
    // Paste begins in the Move, Resize Hairstyle mode.
    void moveResizeModeRequested();

private:
    MainContext& m_main;
    ViewSizeCommands& m_viewSizes;
    int m_pastedPhotos = 0; // names them "Pasted photo 1", "Pasted photo 2", ...
};
