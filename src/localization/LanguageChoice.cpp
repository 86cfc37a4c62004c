/*
 * Connects a language combo box to the program's language files and the toolkit's locale. Start
 * must run first: it finds the language files in the program directory, selects the stored
 * language and applies it. The choose methods reapply only when IniLang accepts the name.
 */
#include "localization/LanguageChoice.h"

#include "components/platform/IniLang.h"
#include "components/platform/ProgramName.h"
#include "core/MainContext.h"
#include "localization/ToolkitLanguage.h"

LanguageChoice::LanguageChoice(MainContext& main, QComboBox* languageBox)
    : m_main(main), m_component(std::make_unique<IniLang>(languageBox)),
      m_toolkit(std::make_unique<ToolkitLanguage>()) {}

LanguageChoice::~LanguageChoice() = default;

void LanguageChoice::Start() {
    m_component->FindLanguages(m_main.ProgramDir(), ProgramName());
    m_component->SetStoredLanguage();
    followLanguage();
}

void LanguageChoice::chooseEnglish() {
    setLanguage(QStringLiteral("English"));
}

void LanguageChoice::choosePortuguese() {
    setLanguage(QStringLiteral("Portugues"));
}

void LanguageChoice::setLanguage(const QString& name) {
    if (m_component->SetLanguage(name))
        followLanguage();
}

void LanguageChoice::followLanguage() {
    // Stays US English when no listed language matches the current one; otherwise the matching
    // language file gives the locale.
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (const IniLang::Language& language : m_component->languages())
        if (language.name == m_component->currentLanguage())
            locale = ToolkitLanguage::LocaleOfLanguageFile(language.path);
    m_toolkit->Apply(locale);
    emit languageChanged();
}
