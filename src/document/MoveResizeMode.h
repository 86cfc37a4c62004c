#pragma once

class MainContext;
class Document;
struct WorkingState;

// The Move, Resize Hairstyle mode and its reset, with which every tool choice
// and most commands on the active document begin.
class MoveResizeMode {
public:
    explicit MoveResizeMode(MainContext& main);

    // The mode reset: tools off, selections dropped, the designer panel on, and
    // the hairstyle's position and scale recorded.
    void toggleMoveResize();

    // Records the hairstyle's position in the document and its scale against its
    // natural size in the working state: width x 100 as an integer, then two
    // floating-point divisions. A hairstyle without a natural size records 1.0.
    static void RecordOverlay(Document& document, WorkingState& state);

private:
    MainContext& m_main;
};
