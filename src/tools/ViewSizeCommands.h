#pragma once

#include <QObject>

class MainContext;
class Document;

// Zoom, Normal Size, Original Photo Size, Flip and Equalize Photo, and the step
// that brings a photo to one bitmap pixel per screen pixel.
class ViewSizeCommands : public QObject {
    Q_OBJECT
public:
    explicit ViewSizeCommands(MainContext& main);

    void zoomIn();
    void zoomOut();
    void normalSize(); // Normal Size
    void originalPhotoSize();
    void flipHairstyle();
    void equalizePhoto();

    // Resamples the active document's photo (Lanczos-3) to the size it is shown
    // at and fits the window around it.
    void FitWindowToPhoto();

signals:
    // Normal Size and Original Photo Size begin in the Move, Resize Hairstyle mode.
    void moveResizeModeRequested();

private:
    void zoomBy(double step);

    MainContext& m_main;
};
