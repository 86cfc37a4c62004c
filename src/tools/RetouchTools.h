#pragma once

#include "core/RetouchTool.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <array>
#include <memory>

class Document;
class LineWidthComboBox;
class MainContext;
class ViewSizeCommands;

// The seven retouch tools and their choice: Pencil, Eyedropper, Paint Bucket,
// Blur, Smudge, Duplicate and Make-Up. Choosing a tool is a mode of the main
// window (one tool flag of the working state); the document hands the mouse
// events on its photo and its hairstyle picture to the tool that is on.
class RetouchTools : public QObject {
    Q_OBJECT
public:
    enum class Kind { Pencil, Eyedropper, Bucket, Blur, Smudge, Duplicate, MakeUp };

    RetouchTools(MainContext& main, ViewSizeCommands& viewSizes);
    ~RetouchTools();
    RetouchTools(const RetouchTools&) = delete;
    RetouchTools& operator=(const RetouchTools&) = delete;

    // Tool choice: the Retouch menu, and the tool buttons BT_DRAW and BT_SPRAY.
    void choosePencil(); // Pencil
    void chooseEyedropper();
    void choosePaintBucket();
    void chooseBlur();
    void chooseSmudge();
    void chooseDuplicate();
    void chooseMakeUp();

    // The line width and the make-up intensity and colour go to the active
    // document's airbrush as well (every dab sets them again).
    void applyLineWidth();
    void janTracker2ChangedValue(int value);
    void MakeUpColourChanged(const QColor& colour);

    // The tool whose flag is on, or nullptr.
    RetouchTool* ActiveTool() const;
    RetouchTool* Tool(Kind kind) const { return m_tools[size_t(kind)].get(); }

    // The line width drop-down (1..20, 10 at start); the main window places it.
    LineWidthComboBox* LineWidthComboBox1 = nullptr;

    // What the tools read and do; public for the tools of this file's source.
    int LineWidth() const;
    MainContext& Main() const { return m_main; }
    static QImage& Picture(Document& document, RetouchTool::Target target);
    static void Repaint(Document& document, RetouchTool::Target target, const QRect& changed);
    // The Smudge arrow of a direction (1 north, 2 east, 3 south, 4 west).
    static int SmudgeCursorSlot(int direction);

signals:
    // A tool choice begins in the Move, Resize Hairstyle mode.
    void moveResizeModeRequested();
    // A tool that works with the colour lock turns it over (on: the mode reset has just released it).
    void colourLockToggleRequested();
    // Make-Up paints the photo alone: a shown hairstyle is hidden.
    void hideHairstyleRequested();

private:
    void choose(Kind kind);

    MainContext& m_main;
    ViewSizeCommands& m_viewSizes;
    std::array<std::unique_ptr<RetouchTool>, 7> m_tools;
};
