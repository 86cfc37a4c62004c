#include "core/Document.h"

#include "core/HairstyleOverlay.h"
#include "core/PhotoView.h"

// A picture's cache key changes whenever its pixels are reached for writing,
// so comparing keys finds every edit without keeping copies of the pictures.
Document::Look Document::currentLook() const {
    if (!Image1 || !Image2)
        return {};
    return {Image1->photo().cacheKey(), Image2->picture().cacheKey(), Image2->geometry(),
            !Image2->isHidden()};
}

bool Document::HasUnsavedChanges() const {
    return !(currentLook() == m_savedLook);
}

void Document::MarkSaved() {
    m_savedLook = currentLook();
}

void Document::NotePhotoLoaded() {
    m_pendingEdits.push_back(PhotoEdits::Load(Image1->photo().size()));
    m_editBase = Image1->photo();
}

void Document::NotePhotoEdit(const QImage& before, std::shared_ptr<const PhotoEdit> edit) {
    // What was painted since the last note or step comes first.
    if (auto painted = PhotoEdits::PixelsChanged(m_editBase.isNull() ? UndoPhoto : m_editBase, before))
        m_pendingEdits.push_back(std::move(painted));
    m_pendingEdits.push_back(std::move(edit));
    m_editBase = Image1->photo();
}

PhotoEditList Document::PhotoEditsNow() const {
    PhotoEditList edits;
    if (History.current() >= 0)
        edits = History.editsAt(History.current());
    edits.insert(edits.end(), m_pendingEdits.begin(), m_pendingEdits.end());
    if (auto painted =
            PhotoEdits::PixelsChanged(m_editBase.isNull() ? UndoPhoto : m_editBase, Image1->photo()))
        edits.push_back(std::move(painted));
    return edits;
}

void Document::ForgetPendingEdits() {
    m_pendingEdits.clear();
    m_editBase = QImage();
}
