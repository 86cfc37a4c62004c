#include "localization/ToolkitLanguage.h"

#include "components/platform/LanguageFile.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSet>
#include <QTranslator>
#include <QWidget>

// qtbase holds the dialogs and the standard buttons; qt is the older catalogue
// some distributions still ship those texts in.
const char* const ToolkitLanguage::Catalogues[] = {"qtbase", "qt"};

namespace {
// Said once per catalogue and locale for the program's lifetime: a switch back
// and forth must not fill the log.
void reportMissing(const QString& file, const QString& folder) {
    static QSet<QString> said;
    if (said.contains(file))
        return;
    said.insert(file);
    qInfo("The toolkit's translation %s is not installed in %s; its dialogs stay in English.",
          qPrintable(file), qPrintable(QDir::toNativeSeparators(folder)));
}
} // namespace

ToolkitLanguage::ToolkitLanguage(QString translationsFolder) : m_folder(std::move(translationsFolder)) {
    if (m_folder.isEmpty())
        m_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

ToolkitLanguage::~ToolkitLanguage() {
    for (auto& translator : m_translators)
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
}

QLocale ToolkitLanguage::LocaleOfLanguageFile(const QString& path) {
    const std::optional<LanguageFile> file = LanguageFile::Load(path);
    const QString name = file ? file->value(QStringLiteral("Ident"), QStringLiteral("Locale")) : QString();
    if (name.isEmpty())
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(name);
}

void ToolkitLanguage::Apply(const QLocale& locale) {
    for (auto& translator : m_translators) {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    if (locale.language() != QLocale::English && locale.language() != QLocale::C) {
        // "qt" only when "qtbase" is missing: it names the same texts.
        bool loaded = false;
        for (std::size_t i = 0; i < std::size(m_translators) && !loaded; ++i) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(locale, QLatin1String(Catalogues[i]), QStringLiteral("_"), m_folder)) {
                QCoreApplication::installTranslator(translator.get());
                m_translators[i] = std::move(translator);
                loaded = true;
            }
        }
        if (!loaded)
            reportMissing(QLatin1String(Catalogues[0]) + QLatin1Char('_') + locale.name() +
                              QStringLiteral(".qm"),
                          m_folder);
    }
    QLocale::setDefault(locale);
    for (QWidget* window : QApplication::topLevelWidgets())
        window->setLocale(locale);
}
