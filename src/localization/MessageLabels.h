#pragma once

#include <QHash>
#include <QString>

class QWidget;

// The texts the program shows in message boxes and composed captions live in
// hidden labels of the main window, so that a language file translates them
// with the rest of the window.
namespace MessageLabels {

// Creates the hidden message labels with their English captions, those of the
// sentences the lower layers put together included.
void Create(QWidget* mainWindow);

// The current captions of the labels of those sentences, by label name: what
// the lower layers are to say in the current language.
QHash<QString, QString> WordingTexts(const QWidget* mainWindow);

// The current caption of a hidden label, e.g. Text(window, "Label4").
QString Text(const QWidget* mainWindow, const QString& label);

} // namespace MessageLabels
