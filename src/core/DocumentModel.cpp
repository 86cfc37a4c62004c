/*
 * Converts hairstyle placements to and from rectangles on the photo and keeps the document model's
 * state. The setters for hairstyle, natural size and placement emit placementChanged only when
 * placement or natural size really changes; identity, source and colour setters never emit it.
 */
#include "core/DocumentModel.h"

#include <cmath>

// The rectangle is centred on centre; natural 200x100 at scale 1.5 gives 300x150, so centre (400,
// 300) gives left 250, top 225.
QRectF StylePlacement::rect(QSize natural) const {
    const double w = natural.width() * scaleX, h = natural.height() * scaleY;
    return {centre.x() - w / 2.0, centre.y() - h / 2.0, w, h};
}

StylePlacement StylePlacement::FromRect(const QRectF& rect, QSize natural) {
    StylePlacement placement;
    placement.centre = rect.center();
    // A zero natural size keeps scale 1 rather than dividing by zero.
    placement.scaleX = natural.width() > 0 ? rect.width() / natural.width() : 1.0;
    placement.scaleY = natural.height() > 0 ? rect.height() / natural.height() : 1.0;
    return placement;
}

double StylePlacement::NormalAngle(double degrees) {
    // fmod keeps the sign of degrees: 270 becomes -90, and -180 becomes 180.
    double a = std::fmod(degrees, 360.0);
    if (a <= -180.0)
        a += 360.0;
    else if (a > 180.0)
        a -= 360.0;
    return a == 0.0 ? 0.0 : a; // no negative zero
}

void DocumentModel::setPhotoSource(PhotoOrigin origin, const QString& file) {
    m_origin = origin;
    m_photoFile = file;
}

void DocumentModel::setHairstyle(const StyleLayer& layer) {
    // Compared before the assignment overwrites the old layer.
    const bool moved =
        !(layer.placement == m_hairstyle.placement) || layer.naturalSize != m_hairstyle.naturalSize;
    m_hairstyle = layer;
    if (moved)
        emit placementChanged();
}

void DocumentModel::setHairstyleIdentity(const QString& folder, int typeIndex, qint32 number) {
    m_hairstyle.folder = folder;
    m_hairstyle.typeIndex = typeIndex;
    m_hairstyle.number = number;
}

void DocumentModel::setNaturalSize(QSize natural) {
    if (natural == m_hairstyle.naturalSize)
        return;
    m_hairstyle.naturalSize = natural;
    emit placementChanged();
}

void DocumentModel::setPlacement(const StylePlacement& placement) {
    if (placement == m_hairstyle.placement)
        return;
    m_hairstyle.placement = placement;
    emit placementChanged();
}

void DocumentModel::turnBy(double degrees) {
    StylePlacement turned = m_hairstyle.placement;
    // Normalised so the sum stays in range: 170 turned by 30 gives -160.
    turned.angle = StylePlacement::NormalAngle(turned.angle + degrees);
    setPlacement(turned);
}
