#pragma once

class QWidget;

// Shows a window of ours and brings it to the front; the first time it is shown
// (or whenever it is hidden) it is centred on the screen of the window it
// belongs to, so it never opens in a corner of another monitor.
void ShowCentredAndRaise(QWidget* window, const QWidget* over);
