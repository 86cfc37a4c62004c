#pragma once

#include <QLocale>
#include <QString>
#include <memory>

class QTranslator;

// The toolkit's own texts (file dialogs, Page Setup, the print dialog, the
// standard buttons of message boxes) and the number format follow the chosen
// language: Qt's translation catalogues for the language's locale are loaded
// from the system's translations folder, and the locale becomes the default of
// every window. A catalogue that is not installed leaves those texts in English
// and is said once in the log.
class ToolkitLanguage {
public:
    explicit ToolkitLanguage(QString translationsFolder = QString());
    ~ToolkitLanguage();

    // The locale of a language: the "Locale" of its file's Ident section, e.g.
    // "pt_BR"; English (United States) when it names none.
    static QLocale LocaleOfLanguageFile(const QString& path);

    // Loads the catalogues for locale (none for English), replacing those of the
    // language before, and gives every window the locale.
    void Apply(const QLocale& locale);

    // The catalogues the toolkit's windows draw their texts from.
    static const char* const Catalogues[];

private:
    QString m_folder;
    std::unique_ptr<QTranslator> m_translators[2];
};
