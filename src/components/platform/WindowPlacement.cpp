/*
 * Centres a hidden window on the usable area of its owner's screen, or of its own screen, then
 * shows, raises and activates it.
 */
#include "components/platform/WindowPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

void ShowCentredAndRaise(QWidget* window, const QWidget* over) {
    if (!window->isVisible()) {
        // Without a screen the window is shown where it is.
        if (QScreen* screen = over ? over->screen() : window->screen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
}
