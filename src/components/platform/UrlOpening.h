#pragma once

#include <QUrl>
#include <functional>

// Addresses that leave the program (web pages, e-mail) are handed to the
// desktop through here, so that tests can see what would have been opened.
namespace UrlOpening {

using Opener = std::function<bool(const QUrl&)>;

// Replaces the desktop's opener; an empty one restores it.
void SetOpener(Opener opener);

// Asks the desktop (or the test's opener) to open the address.
bool Open(const QUrl& url);

} // namespace UrlOpening
