#pragma once

#include <QImage>
#include <QWidget>

// The photo view of a document: shows a 24-bit photo on white, fitted into the
// view (stretched or shrunk, keeping its proportions, centred) while auto-fit is
// on, otherwise at its zoom with scroll offsets.
class PhotoView : public QWidget {
    Q_OBJECT
public:
    explicit PhotoView(QWidget* parent = nullptr);

    void setPhoto(QImage photo); // made 24-bit
    const QImage& photo() const { return m_photo; }
    QImage& photoForEditing() { return m_photo; }
    // Tells the view that the photo's pixels changed in place.
    void photoChanged();

    // Zoom in percent; 100 shows one photo pixel per screen pixel.
    double zoom() const { return m_zoom; }
    // Sets the zoom; a zoom that is not greater than 0 is ignored.
    void setZoom(double percent);
    bool autoFit() const { return m_autoFit; }
    // Fit, stretch and shrink together, as the view's three automatic-fit switches.
    // Switched on without refit, the view keeps its zoom until its size or photo changes.
    void setAutoFit(bool on, bool refit = true);
    // Scales the photo to fit the view now.
    void fit();
    QPoint scrollOffset() const { return m_scroll; }
    void setScrollOffset(QPoint offset);

    // Where the photo appears in the view's coordinates.
    QRectF displayRect() const;

    // What the mouse does on the view.
    enum class Interaction { None, Scroll, RectangleSelect, LassoSelect, MagicWand };
    Interaction interaction() const { return m_interaction; }
    void setInteraction(Interaction interaction) { m_interaction = interaction; }

    bool hasSelection() const { return m_hasSelection; }
    void clearSelection() {
        m_hasSelection = false;
        update();
    }

    // With automatic undo on, every processing operation first saves an undo state.
    bool autoUndo() const { return m_autoUndo; }
    void setAutoUndo(bool on) { m_autoUndo = on; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    double fittedZoom() const;
    void invalidateCache();

    QImage m_photo;
    Interaction m_interaction = Interaction::Scroll;
    bool m_hasSelection = false;
    bool m_autoUndo = true;
    double m_zoom = 100.0;
    bool m_autoFit = true;
    QPoint m_scroll;
    mutable QImage m_scaledCache;
    mutable QSize m_cacheSize;
};
