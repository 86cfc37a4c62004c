#pragma once

#include "components/platform/LanguageFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QComboBox;
class QWidget;

// The language component: finds the language files beside the program, keeps
// the current language, and replaces the texts of the program's windows from
// it. A window is addressed by its object name (the file's section) and its
// controls by theirs: "<window>.Caption", "<window>.<control>.Caption",
// ".Hint", ".Text" (editable combo boxes) and ".items[i]" (combo boxes).
//
// Every top-level window that exists when a language is set is translated at
// once; a window created later is translated when it is first polished or
// shown, so a new window needs nothing but an object name and a section. A
// key the control has no property for, a control that does not exist and an
// index out of range are ignored; a missing or empty key leaves (or puts back)
// the designed text. Texts are only ever replaced: never read as markup.
// List-box items, line-edit texts and anything below a document window or
// another top-level window are not touched. A control with the dynamic
// property KeepTexts set keeps its texts (and so do its parts); a window with
// it keeps its caption, which the program composes itself.
class IniLang : public QObject {
    Q_OBJECT
public:
    struct Language {
        QString name;
        QString path;
    };

    // languageBox: the hidden combo box that lists the languages found and
    // shows the current one (may be null).
    explicit IniLang(QComboBox* languageBox, QObject* parent = nullptr);

    // The dynamic property that keeps an object's texts as the program sets them.
    static constexpr const char* KeepTexts = "untranslated";
    ~IniLang() override;

    // Every *.ini of folder whose section Ident has a non-empty Language and an
    // IdName equal to idName, sorted by name; the combo box gets the new names.
    void FindLanguages(const QString& folder, const QString& idName);
    const QList<Language>& languages() const { return m_languages; }

    // Makes the named language current, translates every window and stores the
    // name as "Language" in the program's settings. An unknown name, or a file
    // that can no longer be read, changes nothing and stores nothing.
    bool SetLanguage(const QString& name);
    // The stored choice, when it names a language found; otherwise nothing.
    void SetStoredLanguage();
    QString currentLanguage() const { return m_current; }

    // Applies the current language to one window (its caption and its controls).
    void TranslateWindow(QWidget* window) const;

    // What a language file may say about a window: every key for a text it
    // shows now (one with at least one letter), with that text.
    struct Text {
        QString key;
        QString text;
    };
    static QList<Text> TranslatableTexts(QWidget* window);
    // Whether the key names a property of the window or of one of its controls.
    static bool Addresses(QWidget* window, const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isOwnWindow(const QWidget* widget);

    QComboBox* m_languageBox;
    QList<Language> m_languages;
    QString m_current;
    std::optional<LanguageFile> m_file;
    int m_generation = 0;
};
