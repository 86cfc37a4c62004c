/*
 * Open goes to a replaceable opener kept in a function-local static, and to QDesktopServices when
 * none is set.
 */
#include "components/platform/UrlOpening.h"

#include <QDesktopServices>

namespace UrlOpening {
namespace {
Opener& CurrentOpener() {
    static Opener opener;
    return opener;
}
} // namespace

void SetOpener(Opener opener) {
    CurrentOpener() = std::move(opener);
}

bool Open(const QUrl& url) {
    // An empty std::function tests false.
    if (const Opener& opener = CurrentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace UrlOpening
