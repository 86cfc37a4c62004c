#pragma once

#include "core/DocumentModel.h"
#include "imaging/AirBrush.h"
#include "imaging/FaceDetection.h"
#include "imaging/PictureHistory.h"

#include <QFuture>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class DesignerPanel;
class PhotoView;
class HairstyleOverlay;

// A photo document as the subsystems see it: one photo with one hairstyle
// picture laid over it, the values that remember where the photo came from and
// which hairstyle it shows, and the operations commands call on it. The
// document window of the program implements it.
class Document : public QWidget {
    Q_OBJECT
public:
    explicit Document(QWidget* parent = nullptr);
    ~Document() override;

    // The client area as the user sees it: photo with the stretched hairstyle,
    // transparency applied, without grab handles; 24-bit.
    virtual QImage WindowSnapshot() const = 0;

    // A control was selected on the designer panel: the keyboard goes to the panel.
    virtual void designerControlSelected() = 0;

    // Makes the hairstyle's background white (and so transparent) again after recolouring.
    virtual void RestoreHairBackground() = 0;

    // Loads hairstyle `number` of folder and type into the reference copy and the
    // overlay, at 0, 0 at its natural size. False, after a message naming the
    // file, when it cannot be read; the document then keeps what it showed.
    virtual bool LoadHairstyle(const QString& folder, int typeIndex, qint32 number, bool reportMissing) = 0;
    virtual void UpdateCaption() = 0;

    // The photo undo store: the current step of the history, restored without being consumed.
    // Saving adds a step (photo and hairstyle snapshot together) unless nothing changed.
    virtual void SavePhotoUndo() = 0;
    virtual void RestorePhotoUndo() = 0;
    // Undo and Redo of the photo: Undo restores the current step, or the one before
    // when the picture already equals it; a picture changed since is first kept
    // as a step of its own, so that Redo can bring it back. Redo steps forward
    // while nothing changed.
    virtual void UndoPhotoStep() = 0;
    virtual void RedoPhotoStep() = 0;
    // Makes step `index` of the history current and shows it as Undo does (a
    // picture changed since the current step is kept first, as Undo keeps it).
    virtual void GoToHistoryStep(int index) = 0;
    // Saves the photo first when the view's automatic undo is on (before a processing operation).
    virtual void AutoSavePhotoUndo() = 0;
    // The hairstyle snapshot: a copy of the hairstyle picture in ImageAux2.
    virtual void TakeHairstyleSnapshot() = 0;
    virtual bool HairstyleShown() const = 0;

    // Window sizes: the normal state with the given client size, and the photo
    // view taking the client area inside the panel's 1-pixel border.
    virtual void SetClientSize(QSize size) = 0;
    virtual void AlignPhotoViewToClient() = 0;
    virtual bool IsMaximized() const = 0;

    // Pasted photos start in the normal (not maximised) window state.
    virtual bool StartsNormalSize() const = 0;

    // The document's model, brought up to date with the hairstyle's place in the
    // view first (the designer panel drags the control; the model follows).
    // Setting its placement lays the hairstyle there at the view's zoom.
    DocumentModel& model();
    const DocumentModel& model() const;
    // The hairstyle layer as shown: the model's, visible when the control is.
    StyleLayer hairstyleLayer() const;
    // Where a placement of a picture of the natural size lies in the photo view.
    QRect viewBoundsOf(const StylePlacement& placement, QSize natural) const;
    // The hairstyle's bounds in the photo view as they would be unturned (the
    // control's own bounds while it is not turned).
    QRect unturnedViewBounds() const;
    // The unturned placement of a picture of the natural size shown over bounds in the photo view.
    StylePlacement placementOfView(const QRect& bounds, QSize natural) const;
    // The client area as WindowSnapshot() paints it, with layer and its
    // picture instead of the hairstyle the document shows.
    QImage SnapshotWith(const StyleLayer& layer, const QImage& picture) const;
    // The photo with layer and its picture laid over it, in photo pixels (no
    // window around it): the photo as the document holds it, reduced to fit
    // largest when it is larger (an invalid size keeps it whole), the
    // hairstyle's edges as the document shows them. 24-bit; null without a photo.
    QImage CompositionWith(const StyleLayer& layer, const QImage& picture, QSize largest = {}) const;
    // The same with the hairstyle the document shows.
    QImage Composition(QSize largest = {}) const;

    // Controls.
    DesignerPanel* RT1 = nullptr;
    PhotoView* photoView = nullptr;
    HairstyleOverlay* hairstyleOverlay = nullptr;
    QImage ImageAux2; // reference copy of the hairstyle picture

    // Document values.
    QString PhotoName;            // how the caption and the questions name the photo
    qint32 lbW = 0, lbH = 0;      // natural size of the hairstyle picture
    qint32 lbLeft = 0, lbTop = 0; // hairstyle position last recorded
    // Retouch tools: a button is down on the photo or the hairstyle picture; the
    // direction Smudge takes colour from (1 north, 2 east, 3 south, 4 west); the
    // Duplicate tool's stroke start and source point.
    quint8 SmudgeDirection = 1;
    qint32 StrokeStartX = 0, StrokeStartY = 0;
    qint32 CloneSourceX = 0, CloneSourceY = 0;
    bool Drawing = false;
    AirBrush jvAirBrush1; // the dabs of Make-Up, Blur and Smudge

    QImage UndoPhoto;       // the photo of the history's current step, whole
    PictureHistory History; // every saved step, under the memory all documents share

    // How the shown photo was made from its file, so a full-size composition can
    // make it again at the file's resolution. Each history step keeps the edits
    // of its photo; between steps the changes of shape are noted here as they
    // are made (with the photo just before them), and the pixel changes are
    // found by comparison when they are needed.
    void NotePhotoLoaded();
    void NotePhotoEdit(const QImage& before, std::shared_ptr<const PhotoEdit> edit);
    PhotoEditList PhotoEditsNow() const;
    // After Undo or Redo the edits are those of the step shown.
    void ForgetPendingEdits();

    // The face found in the photo, and the photo it was looked for in (its
    // cache key, which changes with every edit): found again only after a change.
    FaceDetection::Result FaceFound;
    qint64 FacePhotoKey = 0;
    // The search started on a worker thread when the photo was loaded, and the
    // photo it looks in (see FaceFit::SearchAhead).
    QFuture<FaceDetection::Result> FaceSearch;
    qint64 FaceSearchKey = 0;

    // Whether the document shows anything not yet saved or added to the gallery:
    // a photo or hairstyle picture changed since, or the hairstyle placed,
    // moved, stretched, shown or hidden. A document straight from its source has none.
    bool HasUnsavedChanges() const;
    void MarkSaved();

signals:
    // The steps of the history, or the one it stands on, changed.
    void historyChanged();

private:
    // The photo's place in the view: where it is shown, and its size.
    struct ViewMapping {
        QRectF shown;
        QSize photo;
        bool operator==(const ViewMapping&) const = default;
        QPointF toView(QPointF photoPoint) const;
        QPointF toPhoto(QPointF viewPoint) const;
        double scaleX() const;
        double scaleY() const;
    };
    ViewMapping currentMapping() const;
    // Takes the hairstyle's place in the view into the model when the control
    // was moved or stretched, its picture changed size or the view changed
    // since the model was last laid or taken: the hairstyle stays where it is seen.
    void takePlacementFromView() const;
    void layHairstyle();

    mutable DocumentModel m_model;
    mutable bool m_takingPlacement = false;
    // What the model's placement was last matched with.
    mutable QRect m_matchedBounds;
    mutable ViewMapping m_matchedMapping;
    mutable QSize m_matchedNatural;

    struct Look {
        qint64 photo = 0, hairstyle = 0;
        QRect hairstyleBounds;
        bool hairstyleShown = false;
        double hairstyleAngle = 0.0;
        bool hairstyleMirrored = false;
        bool operator==(const Look&) const = default;
    };
    Look currentLook() const;
    Look m_savedLook;
    PhotoEditList m_pendingEdits; // noted since the current step
    QImage m_editBase;            // the photo right after the last of them
};
