/*
 * Gives the program's name: the override set by SetProgramName when it is non-empty, else the
 * executable's base name, else a fixed fallback name.
 */
#include "components/platform/ProgramName.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString& overriddenName() {
    static QString name;
    return name;
}
} // namespace

QString ProgramName() {
    if (!overriddenName().isEmpty())
        return overriddenName();
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Velmora9") : base;
}

void SetProgramName(const QString& name) {
    overriddenName() = name;
}
