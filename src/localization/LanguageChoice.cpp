#include "localization/LanguageChoice.h"

#include "components/platform/IniLang.h"
#include "components/platform/ProgramName.h"
#include "core/MainContext.h"

LanguageChoice::LanguageChoice(MainContext& main, QComboBox* languageBox)
    : m_main(main), m_component(std::make_unique<IniLang>(languageBox)) {}

LanguageChoice::~LanguageChoice() = default;

void LanguageChoice::Start() {
    m_component->FindLanguages(m_main.ProgramDir(), ProgramName());
    m_component->SetStoredLanguage();
}

void LanguageChoice::English1Click() {
    m_component->SetLanguage(QStringLiteral("English"));
}

void LanguageChoice::Portugus1Click() {
    m_component->SetLanguage(QStringLiteral("Portugues"));
}
