#include "support/TestWorkspace.h"

#include "components/ProgramName.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSettings>

TestWorkspace::TestWorkspace() {
    SetProgramName(QStringLiteral("Velmora9"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QDir root(m_dir.path());
    for (const char* folder : {"Photos", "Gallery", "Temp"})
        root.mkpath(QLatin1String(folder));
    for (const char* folder : {"Styles1", "Styles2", "Styles3", "Styles4", "Styles5", "User"})
        for (const char* type : {"Short and Light", "Short and Dark", "Medium and Light", "Medium and Dark",
                                 "Long and Light", "Long and Dark", "For Men"})
            root.mkpath(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(type)));
}

QString TestWorkspace::addPhoto(const QString& name, int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(fill);
    const QString file = path(QStringLiteral("Photos/") + name);
    image.save(file);
    return file;
}
