#pragma once

#include "wizard/HeadMould.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

// What the styles creator makes, step by step, kept apart from its window so
// that each step can be checked on its own. Work pictures cover the mould's
// area at kWorkScale pixels per mould unit: fine enough for clean edges, small
// enough (about half a megapixel) that every step answers at once.
class HairWork {
public:
    static constexpr int kWorkScale = 2;
    // The long side of the copy of the photo the work starts from: a 50-MP
    // photo is reduced to this once, after reading, off the window's thread.
    static constexpr int kPhotoLongSide = 2048;
    static constexpr int kUndoSteps = 30;

    static QSize WorkSize() { return HeadMould::kArea * kWorkScale; }
    // A copy no longer than kPhotoLongSide on either side, 32-bit.
    static QImage ReducedForWork(const QImage& photo);

    // Step 1: the model photo (already reduced).
    void setPhoto(const QImage& photo);
    const QImage& photo() const { return m_photo; }
    bool hasPhoto() const { return !m_photo.isNull(); }

    // Step 2: the fit; taking it renders the photo into the work area and
    // starts the later steps afresh (nothing erased, nothing selected).
    MouldFit fit;
    void takeFit();
    const QImage& fitted() const { return m_fitted; }

    // Step 3: the eraser paints white, the restore brush paints the photo back.
    // A stroke is every dab between begin and end; undo takes back whole strokes.
    void beginStroke();
    void dab(QPointF from, QPointF to, double width, bool erase); // work pixels
    void endStroke();
    bool undo();
    bool canUndo() const { return !m_undo.isEmpty(); }
    // 255 where the photo is kept, 0 where it was erased (Format_Grayscale8).
    const QImage& kept() const { return m_kept; }
    // The fitted photo with the erased parts white.
    QImage painted() const;

    // Step 4: the hair selection (Format_Grayscale8, 255 = hair); outside it
    // everything is white. The hair is what is both kept and selected.
    void setSelection(const QImage& mask);
    const QImage& selection() const { return m_selection; }
    QImage hairMask() const;
    bool hasHair() const;
    // The hair on white (what the later steps show).
    QImage hairOnWhite() const;

    // Step 5: where the hair lies on the mould, in area units. Starts where it
    // was cut out; moving and stretching change it.
    QRectF hairBounds() const; // natural, in area units
    QRectF placed;
    QRectF placedFrom; // the natural bounds at the last reset
    void resetPlacement();

    // Step 6: the hair layer at its placed size (alpha = hair), one pixel per
    // mould unit, ready for NewHairstyle::FinishPicture.
    QImage hairLayer() const;

private:
    QImage m_photo;
    QImage m_fitted;
    QImage m_kept;
    QImage m_strokeStart;
    bool m_inStroke = false;
    QList<QImage> m_undo;
    QImage m_selection;
};
