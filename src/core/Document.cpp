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
