#pragma once

#include <QObject>

class MainContext;

// Lasso Select, Rectangle Select and Crop Selection on the active document.
class SelectionCommands : public QObject {
    Q_OBJECT
public:
    explicit SelectionCommands(MainContext& main);

    void chooseLassoSelect();
    void chooseRectangleSelect();
    void cropSelection();

signals:
    // Each selection tool begins in the Move, Resize Hairstyle mode, and Crop ends in it.
    void moveResizeModeRequested();
    // Rectangle Select works on the photo alone: the hairstyle is hidden first.
    void hideHairstyleRequested();

private:
    MainContext& m_main;
};
