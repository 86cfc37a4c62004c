#pragma once

#include <QImage>
#include <QPolygonF>
#include <QTransform>
#include <QWidget>

class HairWork;
class QPainter;

// The picture of the styles creator: the photo under the head mould, the
// brushes, the selections and the placing of the hair, one mode per step.
// Mouse and keyboard both work in every mode (the keys are listed with each
// mode below).
class WizardCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Photo, Fit, Paint, Select, Place, Result };
    enum class SelectTool { Lasso, Wand, HairMarks, BackgroundMarks };

    explicit WizardCanvas(HairWork& work, QWidget* parent = nullptr);

    void setMode(Mode mode);
    Mode mode() const { return m_mode; }

    // Paint: erase (or restore) with a brush of the line width; the brush is
    // lineWidth mould units across, twice that in work pixels.
    bool erasing = true;
    int lineWidth = 8;
    void setSelectTool(SelectTool tool) { m_selectTool = tool; }
    SelectTool selectTool() const { return m_selectTool; }

    // The assisted selection's marks (AssistedSelection::Mark values, work size).
    const QImage& marks() const { return m_marks; }
    void clearMarks();

    // The finished hairstyle shown in the last step.
    void setResult(const QImage& picture) {
        m_result = picture;
        update();
    }

    // Pictures derived from the work changed (after an undo, a new fit, a new
    // selection): draw them anew.
    void refresh();

    // Area units <-> widget pixels.
    QTransform areaToView() const;

signals:
    // The user changed the fit, the painting, the selection or the placing.
    void edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointF toArea(QPointF view) const;
    QPointF toWork(QPointF view) const;
    void drawMould(QPainter& p, double strength) const;
    void applySelection(const QImage& mask, bool add);
    QRectF handleRect() const; // the placing's stretch handle, in view pixels
    void markDab(QPointF from, QPointF to);
    void rebuildOverlay();

    HairWork& m_work;
    Mode m_mode = Mode::Photo;
    SelectTool m_selectTool = SelectTool::Lasso;
    QImage m_painted; // the work with the erased parts white
    QImage m_overlay; // selection shading and marks, work size
    QImage m_hair;    // the hair, cut to its bounds, white transparent
    QImage m_marks;
    QImage m_result;
    QPolygonF m_lasso; // work pixels
    bool m_lassoAdds = false;
    enum class Drag { None, Move, Rotate, Brush, Lasso, Marks, PlaceMove, PlaceStretch };
    Drag m_drag = Drag::None;
    QPointF m_last; // view pixels
    QRectF m_placedAtPress;
    QPointF m_pressArea;
};
