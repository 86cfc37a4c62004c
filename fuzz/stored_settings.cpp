// The stored settings: the settings file as anything may have left it, read
// value by value as the program reads it at start-up and in the preferences;
// a text the program stores reads back the same; a scanner's remembered choice
// is read whatever the file holds, and a choice stored reads back the same;
// and the stored-text decipher routine on any bytes and key.
//
// Input: a mode byte. Mode bit 0 clear: the rest is the settings file. Mode bit
// 0 set: the rest (UTF-8) is a value written and read back. The whole input
// also goes through the decipher routine, keyed by its first two bytes.
#include "FuzzSupport.h"

#include "components/platform/ColorText.h"
#include "components/platform/ProgramName.h"
#include "components/platform/RegistryStore.h"
#include "components/platform/StoredText.h"
#include "tools/ScanDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <span>

namespace {
QTemporaryDir* settingsDir = nullptr;

const QStringList& valueNames() {
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Version"),         QStringLiteral("PercColorMix"),
                      QStringLiteral("IntensityMakeUp"), QStringLiteral("StylesButton"),
                      QStringLiteral("TypeButton"),      QStringLiteral("ThumbsSize"),
                      QStringLiteral("Language"),        QStringLiteral("ScannerSource")};
        for (int i = 1; i <= 42; ++i)
            n.append(QStringLiteral("zColor%1").arg(i));
        return n;
    }();
    return names;
}

QString settingsFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, ProgramName(), ProgramName()).fileName();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartQt();
    settingsDir = new QTemporaryDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir->path());
    SetProgramName(QStringLiteral("Velmora9"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::uint16_t key = size >= 2 ? std::uint16_t(data[0] | data[1] << 8) : 0;
    const QString plain = DecipherText(std::span<const std::uint8_t>(data, size), key);
    Fuzz::Check(plain.size() <= qsizetype(size), "one character at most per byte");

    const QByteArray body = Fuzz::Bytes(data + 1, size - 1);
    const QString file = settingsFile();
    QFile::remove(file);
    if ((data[0] & 1) == 0) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size())
            Fuzz::Fail("the settings file can be written");
        out.close();
        for (const QString& name : valueNames()) {
            const QString text = Registry::ReadValue(name);
            Fuzz::Check(Registry::ReadValue(name) == text, "a value reads the same twice");
            if (name.startsWith(QLatin1String("zColor")))
                ParseColorText(text);
            else
                text.trimmed().toInt();
        }
        if (const std::optional<ScanDialog::Choice> choice =
                ScanDialog::StoredChoice(QStringLiteral("test:0"))) {
            Fuzz::Check(!choice->area || (choice->area->width() > 0 && choice->area->height() > 0),
                        "a remembered area has a size");
            ScanDialog::StoreChoice(QStringLiteral("test:0"), *choice);
            const std::optional<ScanDialog::Choice> again =
                ScanDialog::StoredChoice(QStringLiteral("test:0"));
            Fuzz::Check(again && again->resolution == choice->resolution && again->paper == choice->paper &&
                            again->area.has_value() == choice->area.has_value(),
                        "a remembered choice reads back the same");
        }
        return 0;
    }
    const QString text = QString::fromUtf8(body);
    Registry::WriteValue(QStringLiteral("Version"), text);
    Fuzz::Check(Registry::ReadValue(QStringLiteral("Version")) == text, "a stored text reads back the same");
    return 0;
}
