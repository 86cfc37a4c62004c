#pragma once

#include <QString>
#include <QWidget>

// Gives a control the object name the language files address it by, and its
// hint: the tool tip and, for a control without a caption, its accessible name.
template <typename W> W* Named(W* widget, const char* objectName, const QString& hint = {}) {
    widget->setObjectName(QLatin1String(objectName));
    if (!hint.isEmpty()) {
        widget->setToolTip(hint);
        widget->setAccessibleName(hint);
    }
    return widget;
}
