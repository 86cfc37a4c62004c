#pragma once

#include <QString>
#include <QTemporaryDir>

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

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_settingsDir;
};
