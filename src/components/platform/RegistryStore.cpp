#include "components/platform/RegistryStore.h"
#include "components/platform/ProgramName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace Registry {

namespace {
struct KeyLocation {
    QString store; // organisation and application name of the settings store
    QString group; // deeper key components, '/'-separated
};

bool locate(const QString& keyPath, KeyLocation& where) {
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return false;
    for (const QString& p : parts)
        if (p.contains(QLatin1Char('/')) || p == QLatin1String("..") || p == QLatin1String("."))
            return false;
    where.store = parts.at(1);
    parts.remove(0, 2);
    where.group = parts.join(QLatin1Char('/'));
    return true;
}
} // namespace

bool Access(const QString& root, const QString& keyPath, const QString& valueName, QString& text, bool create,
            int mode) {
    KeyLocation where;
    if (root != QLatin1String(CurrentUser) || !locate(keyPath, where))
        return false;
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, where.store, where.store);
    if (!where.group.isEmpty())
        store.beginGroup(where.group);
    switch (mode) {
    case Read:
        text = store.value(valueName).toString();
        if (create && !QFileInfo::exists(store.fileName())) {
            // Opening with creation allowed leaves an (empty) key behind, as the registry does.
            QDir().mkpath(QFileInfo(store.fileName()).absolutePath());
            QFile(store.fileName()).open(QIODevice::WriteOnly | QIODevice::Append);
        }
        return true;
    case Write: {
        const QVariant before = store.value(valueName);
        store.setValue(valueName, text);
        store.sync();
        if (store.status() == QSettings::NoError)
            return true;
        // The settings library keeps an unsaved change in the copy of the file it
        // shares between stores; take it back, so that later reads do not see a
        // value that never reached the file.
        if (before.isValid())
            store.setValue(valueName, before);
        else
            store.remove(valueName);
        return false;
    }
    case Delete:
        store.remove(valueName);
        store.sync();
        return true;
    default:
        return false;
    }
}

QString ProgramKey() {
    return QStringLiteral("Software\\") + ProgramName();
}

QString ReadValue(const QString& valueName) {
    QString text;
    Access(QLatin1String(CurrentUser), ProgramKey(), valueName, text, true, Read);
    return text;
}

bool WriteValue(const QString& valueName, const QString& text) {
    QString copy = text;
    return Access(QLatin1String(CurrentUser), ProgramKey(), valueName, copy, true, Write);
}

QString StoreFileName() {
    KeyLocation where;
    if (!locate(ProgramKey(), where))
        return {};
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, where.store, where.store).fileName();
}

} // namespace Registry
