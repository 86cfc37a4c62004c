#pragma once

#include "imaging/PhotoSelection.h"

#include <QImage>
#include <QPolygon>
#include <QWidget>

class QTimer;

// The photo view of a document: shows a 24-bit photo on white, fitted into the
// view (stretched or shrunk, keeping its proportions, centred) while auto-fit is
// on, otherwise at its zoom with scroll offsets. Depending on its interaction,
// dragging scrolls the photo or draws a rectangle or lasso selection; a
// Ctrl-press in lasso mode selects by colour (magic wand).
class PhotoView : public QWidget {
    Q_OBJECT
public:
    enum class Interaction { None, Scroll, RectangleSelect, LassoSelect, MagicWand };

    explicit PhotoView(QWidget* parent = nullptr);

    // The box a document's photo is held within: the most any screen can show of
    // it one to one (the longer side of the largest screen, at least 2048, on
    // both sides, so upright and lying photos fare alike). A larger photo is
    // fitted into it on loading; the original stays in its file.
    static QSize LargestPhotoSize();

    void setPhoto(QImage photo); // made 24-bit; refits when auto-fit is on; ends a preview

    // A quick stand-in while a slow change is dragged (the rotation slider): a
    // small picture drawn stretched over the place a photo of fullSize would
    // take, fitted as that photo would be. The photo itself is untouched.
    void setPreview(QImage picture, QSize fullSize);
    void clearPreview();
    bool previewShown() const { return !m_preview.isNull(); }
    const QImage& photo() const { return m_photo; }
    QImage& photoForEditing() { return m_photo; }
    // Tells the view that the photo's pixels changed in place (a refresh: refits).
    void photoChanged();
    // Tells the view that the pixels of one rectangle of the photo changed in
    // place: only that part is rescaled and repainted, the zoom stays.
    void photoChanged(const QRect& changed);

    // Zoom in percent; 100 shows one photo pixel per screen pixel.
    double zoom() const { return m_zoom; }
    // Sets the zoom keeping the point at the centre of the view there; a zoom
    // that is not greater than 0 is ignored.
    void setZoom(double percent);
    bool autoFit() const { return m_autoFit; }
    // Fit, stretch and shrink together, as the view's three automatic-fit switches.
    // Switched on without refit, the view keeps its zoom until its next refresh.
    void setAutoFit(bool on, bool refit = true);
    // Scales the photo to fit the view now.
    void fit();
    QPoint scrollOffset() const { return m_scroll; }
    void setScrollOffset(QPoint offset);

    // Where the photo appears in the view's coordinates, and its visible part.
    QRectF displayRect() const;
    // The photo's size at the current zoom, limited to the view's visible area.
    QSize displayedExtent() const;
    QPointF viewToPhoto(QPointF viewPoint) const;

    Interaction interaction() const { return m_interaction; }
    void setInteraction(Interaction interaction);

    const PhotoSelection& selection() const { return m_selection; }
    bool hasSelection() const { return !m_selection.isEmpty(); }
    void setSelection(const PhotoSelection& selection);
    void clearSelection();
    // Whether the outline of the selection is drawn; the selection itself stays either way.
    bool selectionOutlineShown() const { return m_outlineShown; }
    void setSelectionOutlineShown(bool shown);

    // With automatic undo on, every processing operation first saves an undo state.
    bool autoUndo() const { return m_autoUndo; }
    void setAutoUndo(bool on) { m_autoUndo = on; }

signals:
    // A mouse button went down on the photo, before the press has any other effect.
    void pressed(Qt::MouseButton button, QPoint photoPoint);
    void selectionChanged();
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double fittedZoom() const;
    // The size the view lays out: the photo's, or during a preview the full size it stands for.
    QSize shownSize() const { return m_preview.isNull() ? m_photo.size() : m_previewSize; }
    void invalidateCache();
    QPoint clampScroll(QPoint offset) const;
    QPolygonF photoToViewPolygon(const QPolygon& polygon) const;
    QRectF photoToViewRect(const QRect& rect) const;
    void drawSelection(QPainter& painter) const;

    QImage m_photo;
    QImage m_preview;
    QSize m_previewSize;
    double m_zoom = 100.0;
    bool m_autoFit = true;
    QPoint m_scroll;
    mutable QImage m_scaledCache;
    mutable QSize m_cacheSize;

    Interaction m_interaction = Interaction::Scroll;
    PhotoSelection m_selection;
    bool m_outlineShown = true;
    bool m_autoUndo = true;

    // A drag in progress.
    bool m_dragging = false;
    QPoint m_dragStartView;
    QPoint m_dragStartScroll;
    QPoint m_rectStart; // photo coordinates
    QPoint m_rectEnd;
    QPolygon m_lasso; // photo coordinates
    QTimer* m_ants;
    int m_antsPhase = 0;
};
