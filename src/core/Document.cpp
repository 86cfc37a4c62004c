/*
 * Keeps the hairstyle's placement in photo coordinates in the DocumentModel, while the overlay
 * widget shows it in view coordinates over the photo view; ViewMapping converts in both
 * directions. placementChanged lays the overlay out from the model, and each model() call first
 * takes back any move or stretch made to the overlay, using the last matched bounds, mapping and
 * natural size to tell whether anything changed. The same placement drives the on-screen snapshot
 * and the full-size composition. Saved state is compared through cache keys, and photo edits wait
 * as pending entries until history holds them.
 */
#include "core/Document.h"

#include "components/widgets/DesignerPanel.h"
#include "core/FaceFit.h"
#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"
#include "imaging/HairstyleLayer.h"
#include "imaging/ImageOps.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// Without the flag, the placement just taken from the overlay would be laid back onto it and
// rounded a second time.
Document::Document(QWidget* parent) : QWidget(parent) {
    connect(&m_model, &DocumentModel::placementChanged, this, [this] {
        if (!m_takingPlacement)
            layHairstyle();
    });
}

Document::~Document() {
    // The search works on its own copy of the photo; it is waited for (a
    // fraction of a second) so none outlives the program's shared detector.
    FaceSearch.waitForFinished();
}

// Example: a photo 1000 wide shown 500 wide at x 20 maps photo x 400 to 20 + 400 * 0.5 = 220;
// toPhoto maps 220 back to (220 - 20) / 0.5 = 400.
QPointF Document::ViewMapping::toView(QPointF photoPoint) const {
    return {shown.x() + photoPoint.x() * scaleX(), shown.y() + photoPoint.y() * scaleY()};
}

QPointF Document::ViewMapping::toPhoto(QPointF viewPoint) const {
    return {(viewPoint.x() - shown.x()) / scaleX(), (viewPoint.y() - shown.y()) / scaleY()};
}

// The scale falls back to 1.0 when either size is empty, so the default mapping used without a
// photo is the identity and never divides by zero.
double Document::ViewMapping::scaleX() const {
    return photo.width() > 0 && shown.width() > 0 ? shown.width() / photo.width() : 1.0;
}

double Document::ViewMapping::scaleY() const {
    return photo.height() > 0 && shown.height() > 0 ? shown.height() / photo.height() : 1.0;
}

Document::ViewMapping Document::currentMapping() const {
    if (!photoView || photoView->photo().isNull())
        return {};
    return {photoView->displayRect(), photoView->photo().size()};
}

namespace {
// Each value is rounded separately and the size is kept at least 1 by 1, so the overlay never gets
// an empty geometry.
QRect Rounded(const QRectF& r) {
    return {int(std::lround(r.x())), int(std::lround(r.y())), std::max(1, int(std::lround(r.width()))),
            std::max(1, int(std::lround(r.height())))};
}
} // namespace

// An unturned picture's rect is mapped directly. A turned one gets a box centred on the
// placement's centre, sized by HairstyleLayer::TurnedCover for the scaled picture in view pixels.
QRect Document::viewBoundsOf(const StylePlacement& placement, QSize natural) const {
    const ViewMapping mapping = currentMapping();
    const QRectF rect = placement.rect(natural);
    const QSizeF placed(rect.width() * mapping.scaleX(), rect.height() * mapping.scaleY());
    if (!placement.turned())
        return Rounded(QRectF(mapping.toView(rect.topLeft()), placed));
    const QSizeF cover = HairstyleLayer::TurnedCover(natural, placed, placement.angle, placement.mirrored);
    const QPointF centre = mapping.toView(placement.centre);
    return Rounded(QRectF(centre.x() - cover.width() / 2.0, centre.y() - cover.height() / 2.0, cover.width(),
                          cover.height()));
}

// When the placement is not turned, the overlay's geometry already is the unturned box. Going
// through model() takes any pending drag into the placement first.
QRect Document::unturnedViewBounds() const {
    const StylePlacement& placement = model().placement();
    if (!placement.turned())
        return hairstyleOverlay->geometry();
    StylePlacement unturned = placement;
    unturned.angle = 0.0;
    unturned.mirrored = false;
    return viewBoundsOf(unturned, hairstyleOverlay->naturalSize());
}

// Works for an unturned box: its top-left goes to photo coordinates and its size is divided by the
// view scale before StylePlacement::FromRect builds the placement.
StylePlacement Document::placementOfView(const QRect& bounds, QSize natural) const {
    const ViewMapping mapping = currentMapping();
    const QPointF topLeft = mapping.toPhoto(QPointF(bounds.topLeft()));
    return StylePlacement::FromRect(
        QRectF(topLeft, QSizeF(bounds.width() / mapping.scaleX(), bounds.height() / mapping.scaleY())),
        natural);
}

// Returns at once when the overlay box, the mapping and the natural size equal what was last laid
// or taken, so repeated model() calls change nothing and the placement does not drift. When the
// placement is unturned or nothing has been matched yet, the box itself gives the placement and
// the angle and mirroring are kept. The overlay's box around a turned picture is only a cover, so
// the turned case changes the existing placement instead.
void Document::takePlacementFromView() const {
    if (!photoView || !hairstyleOverlay || m_takingPlacement)
        return;
    const QRect bounds = hairstyleOverlay->geometry();
    const ViewMapping mapping = currentMapping();
    const QSize natural = hairstyleOverlay->naturalSize();
    if (bounds == m_matchedBounds && mapping == m_matchedMapping && natural == m_matchedNatural)
        return;
    StylePlacement placement = m_model.placement();
    if (!placement.turned() || natural.isEmpty() || m_matchedBounds.isEmpty() || m_matchedNatural.isEmpty()) {
        const StylePlacement turn = placement;
        placement = placementOfView(bounds, natural);
        placement.angle = turn.angle;
        placement.mirrored = turn.mirrored;
    } else {
        // The turned picture's box was moved or stretched, or the view changed under it.
        const QPointF shift = QRectF(bounds).center() - QRectF(m_matchedBounds).center();
        // The centre moves by the view shift of the box centre, carried through the old and new
        // mappings. The scale changes with the box size ratio, the old over new view scale and the
        // old over new natural size: a box widened from 100 to 150 with the same mapping and
        // picture multiplies scaleX by 1.5.
        placement.centre = mapping.toPhoto(m_matchedMapping.toView(placement.centre) + shift);
        placement.scaleX *= double(bounds.width()) / m_matchedBounds.width() * m_matchedMapping.scaleX() /
                            mapping.scaleX() * m_matchedNatural.width() / natural.width();
        placement.scaleY *= double(bounds.height()) / m_matchedBounds.height() * m_matchedMapping.scaleY() /
                            mapping.scaleY() * m_matchedNatural.height() / natural.height();
    }
    // The matched values are stored before setPlacement, so the handler connected in the
    // constructor, held off by the flag, and the next model() call both see nothing new.
    m_matchedBounds = bounds;
    m_matchedMapping = mapping;
    m_matchedNatural = natural;
    m_takingPlacement = true;
    m_model.setNaturalSize(natural);
    m_model.setPlacement(placement);
    m_takingPlacement = false;
    if (RT1)
        RT1->setHairstyleAngle(placement.angle);
    // The size passed is the unturned, scaled picture in view pixels: natural size times placement
    // scale times view scale.
    hairstyleOverlay->setTurn(placement.angle, placement.mirrored,
                              QSizeF(natural.width() * placement.scaleX * mapping.scaleX(),
                                     natural.height() * placement.scaleY * mapping.scaleY()));
}

// Works the opposite way from takePlacementFromView, from model to overlay, and records the result
// as matched so that this layout is not read back as a user's drag.
void Document::layHairstyle() {
    if (!photoView || !hairstyleOverlay)
        return;
    const StylePlacement& placement = m_model.placement();
    const QSize natural = hairstyleOverlay->naturalSize();
    const ViewMapping mapping = currentMapping();
    const QRect bounds = viewBoundsOf(placement, natural);
    hairstyleOverlay->setTurn(placement.angle, placement.mirrored,
                              QSizeF(natural.width() * placement.scaleX * mapping.scaleX(),
                                     natural.height() * placement.scaleY * mapping.scaleY()));
    hairstyleOverlay->setGeometry(bounds);
    if (RT1)
        RT1->setHairstyleAngle(placement.angle);
    m_matchedBounds = bounds;
    m_matchedMapping = mapping;
    m_matchedNatural = natural;
}

// Both overloads take the overlay's latest move first, so a caller never reads a stale placement.
DocumentModel& Document::model() {
    takePlacementFromView();
    return m_model;
}

const DocumentModel& Document::model() const {
    takePlacementFromView();
    return m_model;
}

// Visibility comes from the overlay widget being shown, not from the model.
StyleLayer Document::hairstyleLayer() const {
    StyleLayer layer = model().hairstyle();
    layer.visible = hairstyleOverlay && !hairstyleOverlay->isHidden();
    return layer;
}

// The shot has the widget's size and the window colour wherever nothing is drawn. The overlay's
// own drawing is reused only when the picture, box size, angle and mirroring match what it shows;
// otherwise the picture is drawn afresh with the layer's placement. The clip cuts the hairstyle at
// the photo view's edge, as on screen. Unlike Composition, this expects the photo view and the
// overlay to exist.
QImage Document::SnapshotWith(const StyleLayer& layer, const QImage& picture) const {
    QImage shot(size(), QImage::Format_RGB32);
    shot.fill(palette().color(QPalette::Window));
    QPainter painter(&shot);
    // The panel's background, then the photo view and the hairstyle: never the grab handles.
    RT1->render(&painter, RT1->pos(), QRegion(), QWidget::DrawWindowBackground);
    const QPoint viewAt = RT1->pos() + photoView->pos();
    photoView->render(&painter, viewAt, QRegion(), QWidget::DrawWindowBackground);
    if (layer.visible && !picture.isNull()) {
        const ViewMapping mapping = currentMapping();
        const StylePlacement& p = layer.placement;
        const QSize natural = picture.size();
        const QRect bounds = viewBoundsOf(p, natural).translated(viewAt);
        painter.setClipRect(QRect(viewAt, photoView->size()));
        painter.translate(bounds.topLeft());
        const QRect target(QPoint(0, 0), bounds.size());
        if (picture.cacheKey() == hairstyleOverlay->picture().cacheKey() &&
            bounds.size() == hairstyleOverlay->size() && p.angle == hairstyleOverlay->angle() &&
            p.mirrored == hairstyleOverlay->mirrored())
            hairstyleOverlay->drawInto(painter, target); // what the screen shows, keyed once
        else
            HairstyleOverlay::DrawPicture(painter, target, picture, hairstyleOverlay->smoothEdges(), p.angle,
                                          p.mirrored,
                                          QSizeF(natural.width() * p.scaleX * mapping.scaleX(),
                                                 natural.height() * p.scaleY * mapping.scaleY()));
    }
    painter.end();
    return shot.convertToFormat(QImage::Format_BGR888);
}

// Works at photo resolution, scaled down to fit largest with the aspect ratio kept and never
// scaled up: a 4000 by 3000 photo with largest 1000 by 1000 becomes 1000 by 750, and the hairstyle
// rect is scaled by the same factors. An invalid or empty largest keeps full size, and without a
// photo the result is a null image.
QImage Document::CompositionWith(const StyleLayer& layer, const QImage& picture, QSize largest) const {
    if (!photoView || photoView->photo().isNull())
        return {};
    const QImage& photo = photoView->photo();
    QSize size = photo.size();
    if (largest.isValid() && !largest.isEmpty() &&
        (size.width() > largest.width() || size.height() > largest.height()))
        size = size.scaled(largest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage composed = (size == photo.size() ? photo : ImageOps::Lanczos3Resample(photo, size))
                          .convertToFormat(QImage::Format_BGR888);
    if (!layer.visible || picture.isNull())
        return composed;
    const double scaleX = double(size.width()) / photo.width();
    const double scaleY = double(size.height()) / photo.height();
    const StylePlacement& p = layer.placement;
    const QRectF onPhoto = p.rect(picture.size());
    HairstyleLayer::LayTurned(composed, picture,
                              QRectF(onPhoto.x() * scaleX, onPhoto.y() * scaleY, onPhoto.width() * scaleX,
                                     onPhoto.height() * scaleY),
                              p.angle, p.mirrored, hairstyleOverlay && hairstyleOverlay->smoothEdges());
    return composed;
}

// Uses the current layer and the overlay's picture, which is null when there is no overlay, so
// that case returns the photo alone.
QImage Document::Composition(QSize largest) const {
    const StyleLayer layer = hairstyleLayer();
    return CompositionWith(layer, hairstyleOverlay ? hairstyleOverlay->picture() : QImage(), largest);
}

// A picture's cache key changes whenever its pixels are reached for writing,
// so comparing keys finds every edit without keeping copies of the pictures.
Document::Look Document::currentLook() const {
    // The overlay's geometry stands in for the placement on screen, alongside visibility, angle
    // and mirroring; with no photo view or overlay the look is empty.
    if (!photoView || !hairstyleOverlay)
        return {};
    const StylePlacement& placement = model().placement();
    return {photoView->photo().cacheKey(),
            hairstyleOverlay->picture().cacheKey(),
            hairstyleOverlay->geometry(),
            !hairstyleOverlay->isHidden(),
            placement.angle,
            placement.mirrored};
}

bool Document::HasUnsavedChanges() const {
    return !(currentLook() == m_savedLook);
}

// Later calls to HasUnsavedChanges compare against the look taken here.
void Document::MarkSaved() {
    m_savedLook = currentLook();
}

// The load comes first among the pending edits, and the base is set to the loaded photo, so later
// pixel differences are measured from it.
void Document::NotePhotoLoaded() {
    m_pendingEdits.push_back(PhotoEdits::Load(photoView->photo().size()));
    m_editBase = photoView->photo();
    // The face is wanted by the first hairstyle laid on the photo: it is looked for now, off this thread.
    FaceFit::SearchAhead(*this);
}

// before is the photo just before this edit, so painting done since the base is recorded ahead of
// the edit and the replay order matches what happened. Without a base the comparison starts from
// UndoPhoto.
void Document::NotePhotoEdit(const QImage& before, std::shared_ptr<const PhotoEdit> edit) {
    // What was painted since the last note or step comes first.
    if (auto painted = PhotoEdits::PixelsChanged(m_editBase.isNull() ? UndoPhoto : m_editBase, before))
        m_pendingEdits.push_back(std::move(painted));
    m_pendingEdits.push_back(std::move(edit));
    m_editBase = photoView->photo();
}

// History's edits at its current step (none when current is -1), then the pending edits, then any
// painting not yet noted; pending edits and the base stay unchanged.
PhotoEditList Document::PhotoEditsNow() const {
    PhotoEditList edits;
    if (History.current() >= 0)
        edits = History.editsAt(History.current());
    edits.insert(edits.end(), m_pendingEdits.begin(), m_pendingEdits.end());
    if (auto painted =
            PhotoEdits::PixelsChanged(m_editBase.isNull() ? UndoPhoto : m_editBase, photoView->photo()))
        edits.push_back(std::move(painted));
    return edits;
}

// The base is cleared as well, so the next difference is measured from UndoPhoto.
void Document::ForgetPendingEdits() {
    m_pendingEdits.clear();
    m_editBase = QImage();
}
