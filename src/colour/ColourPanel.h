#pragma once

#include "imaging/ColourRender.h"

#include <QPointer>
#include <QWidget>

class MainContext;
class Palette;
class QLabel;
class QMdiArea;
class QSlider;
class QToolButton;
#include "core/Document.h"

// The Colors tab: seven sliders that recolour one target picture without
// piling up, a rotation slider for the photo, Undo, Hide Selection and Update
// Color, above the palette and the colour mix.
//
// The target is, in this order: the lasso selection of the photo (lasso mode),
// the hairstyle when it is shown, the whole photo. It is captured once into the
// main window's WorkDib and BaseDib; every slider event renders BaseDib afresh
// with all seven positions and writes the result back into the target.
//
// A capture belongs to one document. It is taken again whenever another
// document becomes active while the tab is shown, and a slider event does
// nothing unless the active document is the one captured, so a slider never
// writes one document's picture into another, or into a closed one.
class ColourPanel : public QWidget {
    Q_OBJECT
public:
    // documents: the main window's document area, watched for the active document.
    ColourPanel(MainContext& main, QMdiArea* documents, QWidget* parent = nullptr);

    // The page change handling of the Colors tab: the capture.
    void CaptureTarget();
    // In lasso mode, the selection taken out of the photo as last coloured (the
    // colour mix starts from it).
    const QImage& selectionPicture() const { return m_selectionPicture; }
    // The selected part of the photo as it was when the colour work on the
    // selection began: the virtual colours start from it, so they never pile up.
    const QImage& selectionBase() const { return m_selectionBase; }

    // Handlers.
    void sRedScroll();          // any of the seven sliders moved: re-render
    void colourSliderLeft();    // focus left one of the seven: their hints follow
    void rotationSliderMoved(); // the rotation slider's position changed
    void rotationSliderLeft();  // focus left it: capture again

    // The unturned photo shrunk so its longer side is at most edge pixels, for the
    // rotation preview (the photo itself when it is no larger).
    static QImage ScaledForPreview(const QImage& photo, int edge);
    void undoColourChanges();      // Undo
    void toggleSelectionOutline(); // Hide Selection
    void showColourPage();
    // Undo of the photo (menu, keys or this panel's button) takes the turn back with it.
    void TakeBackTurnAfterUndo();

    // The start-up values of the palette and the trackers.
    void RestoreSettings();

    TColourSettings Settings() const;
    // The document whose picture is captured; null when none is, or it closed.
    Document* capturedDocument() const { return m_capturedFrom; }

    Palette* palette() const { return m_palette; }
    // Releases the lock button (BT_LOCK) without running its handler.
    void releaseColorLock();
    QToolButton* updateColorButton() const { return m_updateColor; }

signals:
    // The panel's Undo button runs the program's Undo.
    void undoRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRotationPreview(Document& doc, int degrees);
    void resetRotationQuietly();
    QSlider* addSlider(const char* name, const QString& caption, int minimum, int maximum, int start,
                       int largeChange);
    void setColourPositionsQuietly(const TColourSettings& positions);
    void writeBack(Document& doc);
    void activeDocumentChanged();
    bool colorsShown() const;

    MainContext& m_main;
    QPointer<Document> m_capturedFrom;
    QPointer<Document> m_rotated; // its photo is a turn of its undo state
    bool m_captureTurned = false; // the buffers hold a turned photo
    QImage m_selectionPicture;
    QImage m_selectionBase;
    QImage m_previewBase; // the unturned photo at view size, for dragging the rotation slider
    qint64 m_previewKey = 0;
    int m_previewEdge = 0;
    QWidget* m_sliders = nullptr;

public:
    QSlider* sRed = nullptr;
    QSlider* sGreen = nullptr;
    QSlider* sBlue = nullptr;
    QSlider* sContrast = nullptr;
    QSlider* sLightness = nullptr;
    QSlider* sSaturation = nullptr;
    QSlider* sSharpen = nullptr;
    QSlider* sRotate = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QToolButton* BitBtn2 = nullptr;

private:
    QToolButton* m_updateColor = nullptr;
    Palette* m_palette = nullptr;
    QList<QSlider*> m_colourSliders;
};
