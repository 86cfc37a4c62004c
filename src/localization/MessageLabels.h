#pragma once

#include <QString>

class QWidget;

// The texts the program shows in message boxes and composed captions live in
// hidden labels of the main window, so that a language file translates them
// with the rest of the window.
namespace MessageLabels {

// Creates the hidden message labels with their English captions.
void Create(QWidget* mainWindow);

// The current caption of a hidden label, e.g. Text(window, "Label4").
QString Text(const QWidget* mainWindow, const QString& label);

} // namespace MessageLabels
