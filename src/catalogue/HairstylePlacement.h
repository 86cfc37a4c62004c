#pragma once

#include <QObject>
#include <QString>

class Document;
class MainContext;

// Laying a hairstyle over the active photo, stepping to the next hairstyle in a
// new document, showing and hiding it, and committing a recoloured look.
class HairstylePlacement : public QObject {
    Q_OBJECT
public:
    explicit HairstylePlacement(MainContext& main);

    void PlaceHairstyle(const QString& path);
    void nextHairstyle(); // Next Hairstyle
    void fitToFace();     // Fit to Face
    void showHairstyle(); // Show Hairstyle
    void hideHairstyle(); // Hide Hairstyle
    void updateColour();  // Update Color

signals:
    // Placing, Fit to Face and Show Hairstyle begin in the Move, Resize Hairstyle
    // mode; Fit to Face ends in it too, so that the fitted place is recorded.
    void moveResizeModeRequested();

private:
    // Fits the document's hairstyle to the face when every new hairstyle is to be fitted.
    void fitIfWanted(Document& doc);

    MainContext& m_main;
    QString m_failedPath; // the hairstyle the first run of this click could not place
};
