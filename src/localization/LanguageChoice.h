#pragma once

#include <QString>
#include <memory>

class IniLang;
class MainContext;
class QComboBox;

// The program's choice of language: at start-up the stored language, then
// Tools > English and Tools > Português. The language files are the *.ini files
// in the program folder that name the program as their IdName.
class LanguageChoice {
public:
    // languageBox is the main window's hidden CB_IniLang.
    LanguageChoice(MainContext& main, QComboBox* languageBox);
    ~LanguageChoice();

    // Finds the language files and sets the stored language, when it names one.
    void Start();

    void English1Click();
    void Portugus1Click();

    IniLang& component() { return *m_component; }

private:
    MainContext& m_main;
    std::unique_ptr<IniLang> m_component;
};
