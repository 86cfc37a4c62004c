/*
 * Holds the styles creator's work pictures, each built from the one before: the photo, the photo
 * rendered through the fit, the kept mask painted by strokes, and the hair selection. takeFit must
 * follow setPhoto and precede painting, since it clears the kept mask, undo, selection and
 * placement. hairMask combines selection and kept mask. hairOnWhite, hairBounds and hairLayer all
 * derive from it, with bounds scaled from work pixels back to area units.
 */
#include "wizard/HairWork.h"

#include "imaging/PhotoSelection.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QImage HairWork::ReducedForWork(const QImage& photo) {
    if (photo.isNull())
        return {};
    QImage reduced = photo;
    // Photos within kPhotoLongSide on both sides are only converted. A 6000 by 4000 photo, for
    // example, is scaled to 2048 by 1365, keeping its aspect.
    if (std::max(photo.width(), photo.height()) > kPhotoLongSide)
        reduced = photo.scaled(QSize(kPhotoLongSide, kPhotoLongSide), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation);
    return reduced.convertToFormat(QImage::Format_RGB32);
}

void HairWork::setPhoto(const QImage& photo) {
    m_photo = photo.convertToFormat(QImage::Format_RGB32);
    // A new photo resets the fit to the whole photo and drops the fitted picture, so takeFit has
    // to run again.
    fit = MouldFit::Whole(m_photo.size());
    m_fitted = QImage();
}

void HairWork::takeFit() {
    m_fitted = QImage(WorkSize(), QImage::Format_RGB32);
    m_fitted.fill(Qt::white);
    {
        QPainter p(&m_fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(kWorkScale, kWorkScale);
        // The fit's photo-to-area transform is applied before the kWorkScale scale, so photo
        // pixels land on work pixels; parts the photo doesn't cover stay white.
        p.setTransform(fit.photoToArea(), true);
        p.drawImage(QPointF(0, 0), m_photo);
    }
    m_kept = QImage(WorkSize(), QImage::Format_Grayscale8);
    // Everything starts kept (255).
    m_kept.fill(255);
    m_undo.clear();
    m_inStroke = false;
    m_selection = QImage();
    placed = QRectF();
}

void HairWork::beginStroke() {
    if (m_kept.isNull())
        return;
    m_strokeStart = m_kept.copy();
    m_inStroke = true;
}

void HairWork::dab(QPointF from, QPointF to, double width, bool erase) {
    if (m_kept.isNull())
        return;
    // A dab outside an explicit stroke opens one, so its change becomes one undo step once
    // endStroke runs.
    if (!m_inStroke)
        beginStroke();
    QPainter p(&m_kept);
    // Without antialiasing the mask stays strictly 0 (black, erased) or 255 (white, kept); the pen
    // is at least 1 pixel wide.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(erase ? Qt::black : Qt::white, std::max(1.0, width), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    if (from == to)
        p.drawPoint(from);
    else
        p.drawLine(from, to);
}

void HairWork::endStroke() {
    if (!m_inStroke)
        return;
    m_inStroke = false;
    // A stroke that changed nothing leaves no undo step. Otherwise its starting picture is pushed,
    // and the oldest is dropped beyond kUndoSteps.
    if (m_strokeStart == m_kept)
        return;
    m_undo.append(m_strokeStart);
    if (m_undo.size() > kUndoSteps)
        m_undo.removeFirst();
    m_strokeStart = QImage();
}

// Only the kept mask goes back to before the last stroke; selection and placement stay as they
// are.
bool HairWork::undo() {
    if (m_undo.isEmpty())
        return false;
    m_kept = m_undo.takeLast();
    return true;
}

QImage HairWork::painted() const {
    if (m_fitted.isNull())
        return {};
    QImage out = m_fitted.copy();
    // Kept and fitted both have WorkSize after takeFit, so rows line up; pixels with kept 0 turn
    // white.
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* keep = m_kept.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            if (!keep[x])
                row[x] = qRgb(255, 255, 255);
    }
    return out;
}

void HairWork::setSelection(const QImage& mask) {
    m_selection = mask.isNull() ? QImage() : mask.convertToFormat(QImage::Format_Grayscale8);
    // Each new selection resets the placement, so a moved or stretched placement is lost.
    resetPlacement();
}

QImage HairWork::hairMask() const {
    // A missing or differently sized selection gives a null mask; otherwise a pixel is hair only
    // where selection and kept are both nonzero.
    if (m_selection.isNull() || m_kept.isNull() || m_selection.size() != m_kept.size())
        return {};
    QImage mask(m_kept.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* s = m_selection.constScanLine(y);
        const uchar* k = m_kept.constScanLine(y);
        uchar* m = mask.scanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            m[x] = (s[x] && k[x]) ? 255 : 0;
    }
    return mask;
}

bool HairWork::hasHair() const {
    return !MaskBounds(hairMask()).isEmpty();
}

QImage HairWork::hairOnWhite() const {
    const QImage mask = hairMask();
    if (mask.isNull())
        return {};
    QImage out = m_fitted.copy();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* m = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x)
            if (!m[x])
                row[x] = qRgb(255, 255, 255);
    }
    return out;
}

QRectF HairWork::hairBounds() const {
    const QRect b = MaskBounds(hairMask());
    if (b.isEmpty())
        return {};
    // Work pixels become area units by dividing by kWorkScale: bounds at (100, 60), 200 by 80,
    // become (50, 30), 100 by 40.
    return QRectF(QPointF(b.left(), b.top()) / kWorkScale, QSizeF(b.width(), b.height()) / kWorkScale);
}

void HairWork::resetPlacement() {
    placed = hairBounds();
    placedFrom = placed;
}

QImage HairWork::hairLayer() const {
    const QImage mask = hairMask();
    const QRect b = MaskBounds(mask);
    // A placement under 1 unit either way gives a null layer.
    if (b.isEmpty() || placed.width() < 1 || placed.height() < 1)
        return {};
    QImage cut(b.size(), QImage::Format_ARGB32);
    for (int y = 0; y < b.height(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(m_fitted.constScanLine(y + b.top())) + b.left();
        const uchar* m = mask.constScanLine(y + b.top()) + b.left();
        QRgb* dst = reinterpret_cast<QRgb*>(cut.scanLine(y));
        for (int x = 0; x < b.width(); ++x)
            dst[x] = m[x] ? (src[x] | 0xFF000000u) : 0u;
    }
    const QSize size(std::max(1, qRound(placed.width())), std::max(1, qRound(placed.height())));
    return cut.convertToFormat(QImage::Format_ARGB32_Premultiplied)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
