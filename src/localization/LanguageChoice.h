#pragma once

#include <QObject>
#include <QString>
#include <memory>

class IniLang;
class MainContext;
class QComboBox;
class ToolkitLanguage;

// The program's choice of language: at start-up the stored language, then
// Tools > English and Tools > Português. The language files are the *.ini files
// in the program folder that name the program as their IdName.
class LanguageChoice : public QObject {
    Q_OBJECT
public:
    // languageBox is the main window's hidden CB_IniLang.
    LanguageChoice(MainContext& main, QComboBox* languageBox);
    ~LanguageChoice() override;

    // Finds the language files and sets the stored language, when it names one.
    void Start();

    void chooseEnglish();
    void choosePortuguese();

    IniLang& component() { return *m_component; }

signals:
    // A language was set (or the designed English stands): texts the program
    // composes itself are composed again.
    void languageChanged();

private:
    void setLanguage(const QString& name);
    // The toolkit's texts, the number format and the texts the program composes
    // follow the current language.
    void followLanguage();

    MainContext& m_main;
    std::unique_ptr<IniLang> m_component;
    std::unique_ptr<ToolkitLanguage> m_toolkit;
};
