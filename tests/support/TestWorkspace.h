#pragma once

#include "components/platform/Dialogs.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class MainWindow;

// A throw-away program folder with the workspace layout (Photos, Gallery, Temp,
// the six hairstyle folders with their seven type folders) and a settings store
// of its own, so that tests never touch the user's settings or files.
class TestWorkspace {
public:
    TestWorkspace();

    bool isValid() const { return m_dir.isValid(); }
    // The program folder, ending in '/'.
    QString programDir() const { return m_dir.path() + QLatin1Char('/'); }
    QString path(const QString& relative) const { return programDir() + relative; }

    // Writes a photo of the given size, filled with one colour, into Photos.
    QString addPhoto(const QString& name, int width, int height, const QColor& fill);
    // Writes a hairstyle GIF: a white picture with a filled ellipse of colour,
    // under the given file name (e.g. "3.GIF") of folder and type.
    QString addHairstyle(const QString& folder, const QString& type, const QString& fileName, QSize size,
                         const QColor& colour = QColor(120, 70, 30));

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;
};

// Records the message boxes the program shows and answers its dialogs.
struct DialogRecorder {
    DialogRecorder();
    ~DialogRecorder();
    QStringList errors;
    QStringList informations;
    QStringList questions;
    bool answerYes = true;
    QStringList offers;        // information boxes offering an action
    bool acceptOffer = false;  // whether the offered action is chosen
    QString nextOpenFile;      // the open dialog's answer; empty means Cancel
    QStringList saveQuestions; // Save / Discard / Cancel for unsaved work
    Dialogs::SaveChoice saveChoice = Dialogs::SaveChoice::Discard;
    int openDialogs = 0;
    QString lastOpenFolder;
    QString nextSaveFile;     // the name typed in the next save dialog, used once; empty means Cancel
    int nextSaveFilter = -1;  // the filter chosen in the save dialog; -1 keeps the offered one
    int nextSaveQuality = -1; // the JPEG quality set in the save dialog; -1 keeps the offered one
    int saveDialogs = 0;
    Dialogs::SaveRequest lastSaveRequest;
};
