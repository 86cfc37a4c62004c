/*
 * Replaces the texts of the program's windows with those of a language file by walking each
 * window's named child objects and matching them to keys of the form section.control.suffix.
 * FindLanguages fills the list of languages. SetLanguage loads one file, raises a generation
 * counter and translates every top-level window; the application-wide event filter catches windows
 * polished or shown later whose stored generation differs. Before a text is first replaced, the
 * designed text is saved in a dynamic property named designed:<suffix>, so an empty or missing key
 * puts it back. TranslatableTexts and Addresses reuse the same collection and slot rules to list
 * or check keys without changing anything.
 */
#include "components/platform/IniLang.h"

#include "components/platform/FileChecks.h"
#include "components/platform/RegistryStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMultiHash>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {
// Dynamic property on a window holding the m_generation it was last translated with. eventFilter
// compares it to skip windows already current, and TranslateWindow takes its presence as a sign
// that an earlier language touched the window.
const char* const kGeneration = "languageGeneration";

enum class Property { Caption, Hint, Text, Item };

// One addressable text of a control. suffix() gives the last part of its key; for example, Item
// with index 2 gives items[2].
struct Slot {
    Property property;
    int index = 0; // items[index]
    QString suffix() const {
        switch (property) {
        case Property::Caption:
            return QStringLiteral("Caption");
        case Property::Hint:
            return QStringLiteral("Hint");
        case Property::Text:
            return QStringLiteral("Text");
        case Property::Item:
            return QStringLiteral("items[%1]").arg(index);
        }
        return {};
    }
};

// Turns a key's last part back into a Slot, or nothing. For items[12], mid(6, size - 7) takes the
// characters between the brackets, "12", which gives index 12. A non-numeric or negative index is
// refused, and so is a suffix containing '+'.
std::optional<Slot> parseSuffix(const QString& suffix) {
    if (suffix == QLatin1String("Caption"))
        return Slot{Property::Caption};
    if (suffix == QLatin1String("Hint"))
        return Slot{Property::Hint};
    if (suffix == QLatin1String("Text"))
        return Slot{Property::Text};
    if (suffix.startsWith(QLatin1String("items[")) && suffix.endsWith(QLatin1Char(']'))) {
        bool ok = false;
        const int index = suffix.mid(6, suffix.size() - 7).toInt(&ok);
        if (ok && index >= 0 && !suffix.contains(QLatin1Char('+')))
            return Slot{Property::Item, index};
    }
    return std::nullopt;
}

// The tab widget that shows this widget as one of its pages.
QTabWidget* tabOf(QObject* object) {
    // A tab page's parent is the tab widget's internal QStackedWidget, whose parent is the
    // QTabWidget. indexOf confirms that the widget really is one of its pages and not some other
    // child of the stack.
    auto* page = qobject_cast<QWidget*>(object);
    auto* stack = page ? qobject_cast<QStackedWidget*>(page->parentWidget()) : nullptr;
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// An action that is only a tool button has no caption of its own: its text
// (shown where the tool bar overflows into a menu) is its hint.
bool onlyToolButton(const QAction* action) {
    // associatedObjects lists the menus, tool bars and tool buttons showing the action. An action
    // shown nowhere gives an empty list and counts as not tool-button-only, so its text stays a
    // caption.
    const QList<QObject*> shown = action->associatedObjects();
    return !shown.isEmpty() && std::all_of(shown.cbegin(), shown.cend(), [](QObject* o) {
        return qobject_cast<QToolBar*>(o) != nullptr || qobject_cast<QToolButton*>(o) != nullptr;
    });
}

// The hint an action shows when none was set: its caption without mnemonics.
QString impliedActionHint(const QAction* action) {
    // A scratch QAction given only the text yields the tool tip Qt derives when none is set.
    // Comparing against it tells an explicit hint from the automatic one.
    QAction plain;
    plain.setText(action->text());
    return plain.toolTip();
}

// A hint is shown as a tool tip, which would take text that looks like markup
// as markup; such a text is escaped so that it shows as written.
QString toolTipText(const QString& text) {
    // For example, "<b>" is shown as "&lt;b&gt;". The pre-wrap style keeps spaces and line breaks
    // as plain text would show them.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

// What a screen reader says for a caption: without mnemonic ampersands.
QString spoken(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    // An ampersand is dropped and the following character is kept as it is, so "&&" yields one '&'
    // and "Sa&ve" yields "Save". A lone '&' at the end is kept.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        text.append(caption.at(i));
    }
    return text;
}

// A label's buddy is announced without the label's trailing colon, so "&Width:" is spoken as
// "Width".
QString spokenLabel(const QString& caption) {
    QString text = spoken(caption);
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// The text a control shows for a property; nothing when it has no such property.
std::optional<QString> readText(QObject* object, const Slot& slot) {
    // Returning nothing means the object has no such property. apply then ignores the key, and
    // TranslatableTexts and Addresses neither list nor accept it. The order of the casts matters:
    // a QToolButton with a default action defers to that action, and buttons, labels and group
    // boxes are tried before the tab-page lookup.
    switch (slot.property) {
    case Property::Caption:
        if (auto* action = qobject_cast<QAction*>(object))
            return onlyToolButton(action) ? std::nullopt : std::optional<QString>(action->text());
        if (auto* menu = qobject_cast<QMenu*>(object))
            return menu->title();
        if (auto* tool = qobject_cast<QToolButton*>(object); tool && tool->defaultAction())
            return std::nullopt; // the action's
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return button->text();
        if (auto* label = qobject_cast<QLabel*>(object))
            return label->text();
        if (auto* box = qobject_cast<QGroupBox*>(object))
            return box->title();
        if (QTabWidget* tabs = tabOf(object))
            return tabs->tabText(tabs->indexOf(static_cast<QWidget*>(object)));
        return std::nullopt;
    case Property::Hint:
        if (auto* action = qobject_cast<QAction*>(object)) {
            const QString hint = action->toolTip();
            // While an action's hint equals the automatic tool tip it reads as empty, so an unset
            // hint is not offered for translation. For a tool-button-only action the hint is its
            // only text, so it is reported as it is.
            return hint == impliedActionHint(action) && !onlyToolButton(action) ? QString() : hint;
        }
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->toolTip();
        return std::nullopt;
    case Property::Text:
        // Only an editable combo box has a Text. A non-editable one shows one of its items, which
        // the Item slots cover.
        if (auto* combo = qobject_cast<QComboBox*>(object); combo && combo->isEditable())
            return combo->currentText();
        return std::nullopt;
    case Property::Item:
        // An index at or beyond count() gives nothing, so a key for an item out of range is
        // ignored.
        if (auto* combo = qobject_cast<QComboBox*>(object); combo && slot.index < combo->count())
            return combo->itemText(slot.index);
        return std::nullopt;
    }
    return std::nullopt;
}

void followAccessibleName(QWidget* widget, const QString& before, const QString& after) {
    // The accessible name is changed only while it still equals the spoken form of the old text. A
    // name deliberately set to something else survives a language change.
    if (widget && !before.isEmpty() && widget->accessibleName() == spoken(before))
        widget->setAccessibleName(spoken(after));
}

// Called only by apply after readText returned a value for the same slot, which is why the Text
// and Item cases cast to QComboBox unchecked. before is the text being replaced; it is used to
// carry along accessible names that followed it.
void writeText(QObject* object, const Slot& slot, const QString& text, const QString& before) {
    switch (slot.property) {
    case Property::Caption:
        if (auto* action = qobject_cast<QAction*>(object)) {
            action->setText(text);
            for (QObject* shown : action->associatedObjects())
                followAccessibleName(qobject_cast<QWidget*>(shown), before, text);
        } else if (auto* menu = qobject_cast<QMenu*>(object)) {
            menu->setTitle(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            button->setText(text);
            followAccessibleName(button, before, text);
        } else if (auto* label = qobject_cast<QLabel*>(object)) {
            // Plain text, so that a translated label is never taken as markup.
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            // The buddy's name follows only while it equals the old label's spoken form without
            // its colon.
            if (QWidget* buddy = label->buddy(); buddy && buddy->accessibleName() == spokenLabel(before))
                buddy->setAccessibleName(spokenLabel(text));
        } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
            box->setTitle(text);
        } else if (QTabWidget* tabs = tabOf(object)) {
            tabs->setTabText(tabs->indexOf(static_cast<QWidget*>(object)), text);
        }
        return;
    case Property::Hint:
        if (auto* action = qobject_cast<QAction*>(object)) {
            // A tool-button-only action's hint is also its text, which shows where the tool bar
            // overflows into a menu.
            if (onlyToolButton(action))
                action->setText(text);
            action->setToolTip(toolTipText(text));
            // The status tip takes the raw text. Only the tool tip needs the escaping.
            action->setStatusTip(text);
            for (QObject* shown : action->associatedObjects())
                followAccessibleName(qobject_cast<QWidget*>(shown), before, text);
        } else if (auto* widget = qobject_cast<QWidget*>(object)) {
            widget->setToolTip(toolTipText(text));
            followAccessibleName(widget, before, text);
        }
        return;
    case Property::Text:
        static_cast<QComboBox*>(object)->setEditText(text);
        return;
    case Property::Item:
        static_cast<QComboBox*>(object)->setItemText(slot.index, text);
        return;
    }
}

// Every object is offered Caption, Hint and Text, and a combo box one Item per current entry.
// readText later drops the slots the object does not have.
QList<Slot> slotsOf(QObject* object) {
    QList<Slot> all{{Property::Caption}, {Property::Hint}, {Property::Text}};
    if (auto* combo = qobject_cast<QComboBox*>(object))
        for (int i = 0; i < combo->count(); ++i)
            all.append(Slot{Property::Item, i});
    return all;
}

// The named objects a window owns: not those of the windows and document
// windows it holds, nor anything marked to keep its texts.
void collect(QObject* parent, QMultiHash<QString, QObject*>& named) {
    // Document sub-windows and other windows (except popups) are skipped, and so are objects
    // marked KeepTexts. Recursion happens only after these checks, so their whole subtree is
    // skipped too. An object with an empty name is not keyed, but its children are still searched.
    // Several objects may share a name, hence the multi-hash.
    for (QObject* child : parent->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            if (qobject_cast<QMdiSubWindow*>(widget) ||
                (widget->isWindow() && widget->windowType() != Qt::Popup))
                continue;
        }
        if (child->property(IniLang::KeepTexts).toBool())
            continue;
        if (!child->objectName().isEmpty())
            named.insert(child->objectName(), child);
        collect(child, named);
    }
}

QMultiHash<QString, QObject*> namedObjects(QWidget* window) {
    QMultiHash<QString, QObject*> named;
    collect(window, named);
    return named;
}

// For example, "designed:items[2]" or "designed:Caption", one property per slot on the object
// itself.
QByteArray designedName(const Slot& slot) {
    return "designed:" + slot.suffix().toLatin1();
}

// Puts a text from the language file into one property, remembering the
// designed text the first time; an empty text puts the designed one back.
void apply(QObject* object, const Slot& slot, const QString& text) {
    // Worked case: a button designed as "Save" receives "Store". designed:Caption is set to "Save"
    // and "Store" is written. A later language without that key passes an empty text, so the
    // stored "Save" is read back and written. Without any earlier text, an empty one leaves the
    // control untouched. Comparing with before avoids writes that would also disturb accessible
    // names.
    const std::optional<QString> before = readText(object, slot);
    if (!before)
        return;
    const QByteArray designed = designedName(slot);
    QString wanted = text;
    if (wanted.isEmpty()) {
        const QVariant stored = object->property(designed.constData());
        if (!stored.isValid())
            return;
        wanted = stored.toString();
    } else if (!object->property(designed.constData()).isValid()) {
        object->setProperty(designed.constData(), *before);
    }
    if (wanted != *before)
        writeText(object, slot, wanted, *before);
}
} // namespace

// The language box is marked KeepTexts so that its list of language names is never translated.
// Filtering every application event lets windows created later be translated when they are
// polished or shown.
IniLang::IniLang(QComboBox* languageBox, QObject* parent) : QObject(parent), m_languageBox(languageBox) {
    if (m_languageBox)
        m_languageBox->setProperty(IniLang::KeepTexts, true);
    QCoreApplication::instance()->installEventFilter(this);
}

IniLang::~IniLang() {
    // The application object may already be gone when this object is destroyed, hence the check.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void IniLang::FindLanguages(const QString& folder, const QString& idName) {
    // The list is rebuilt on each call. The combo box is not cleared, so names already in it stay
    // and only new ones are added.
    m_languages.clear();
    const QDir dir(folder);
    // Files come sorted by name ignoring case. When two files give the same Language, the first in
    // that order is kept and the later ones are skipped below.
    const QStringList files =
        dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString& fileName : files) {
        const QString path = dir.absoluteFilePath(fileName);
        // A link to a pipe, a device or a folder under an .ini name is no language.
        if (!IsRegularFile(path))
            continue;
        const std::optional<LanguageFile> file = LanguageFile::Load(path);
        if (!file)
            continue;
        const QString ident = QStringLiteral("Ident");
        const QString name = file->value(ident, QStringLiteral("Language"));
        if (name.isEmpty() || file->value(ident, QStringLiteral("IdName")) != idName)
            continue;
        const bool known = std::any_of(m_languages.cbegin(), m_languages.cend(),
                                       [&name](const Language& l) { return l.name == name; });
        if (!known)
            m_languages.append({name, path});
    }
    // Sorted by display name with QString's operator<, which compares UTF-16 code units, not by
    // locale.
    std::sort(m_languages.begin(), m_languages.end(),
              [](const Language& a, const Language& b) { return a.name < b.name; });
    if (m_languageBox) {
        for (const Language& language : m_languages)
            if (m_languageBox->findText(language.name, Qt::MatchExactly) < 0)
                m_languageBox->addItem(language.name);
    }
}

// The file is loaded again from its path, so a file removed or unreadable since FindLanguages
// makes this return false with the current language, generation and windows unchanged. Raising
// m_generation marks every window translated earlier as stale, so eventFilter translates again any
// window not reached here when it is next polished or shown.
bool IniLang::SetLanguage(const QString& name) {
    const auto found = std::find_if(m_languages.cbegin(), m_languages.cend(),
                                    [&name](const Language& l) { return l.name == name; });
    if (found == m_languages.cend())
        return false;
    std::optional<LanguageFile> file = LanguageFile::Load(found->path);
    if (!file)
        return false;
    m_file = std::move(file);
    m_current = name;
    ++m_generation;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (isOwnWindow(window))
            TranslateWindow(window);
    if (m_languageBox)
        m_languageBox->setCurrentIndex(m_languageBox->findText(name, Qt::MatchExactly));
    Registry::WriteValue(QStringLiteral("Language"), name);
    return true;
}

void IniLang::SetStoredLanguage() {
    // An empty stored value does nothing, and a name no longer found is refused by SetLanguage.
    const QString stored = Registry::ReadValue(QStringLiteral("Language"));
    if (!stored.isEmpty())
        SetLanguage(stored);
}

void IniLang::TranslateWindow(QWidget* window) const {
    if (!m_file || !window)
        return;
    // The window's object name is its section, and every key is looked up inside it, e.g. section
    // MainForm, key MainForm.SaveButton.Hint.
    const QString section = window->objectName();
    // A window this language has nothing for, and that no other language changed, stays as designed.
    if (!m_file->sections().contains(section) && !window->property(kGeneration).isValid())
        return;
    // Stored before any text changes, so this window counts as current for eventFilter even if the
    // file has nothing for its controls.
    window->setProperty(kGeneration, m_generation);
    // The window itself is not in its own namedObjects collection, so its title is handled here
    // with the same designed-text scheme as apply. An empty designed title is never written back.
    if (!window->property(IniLang::KeepTexts).toBool()) {
        const QString key = section + QStringLiteral(".Caption");
        const QString text = m_file->value(section, key);
        const QByteArray designed = designedName(Slot{Property::Caption});
        if (!text.isEmpty() && !window->property(designed.constData()).isValid())
            window->setProperty(designed.constData(), window->windowTitle());
        const QString wanted = text.isEmpty() ? window->property(designed.constData()).toString() : text;
        if (!wanted.isEmpty() && wanted != window->windowTitle())
            window->setWindowTitle(wanted);
    }
    const QMultiHash<QString, QObject*> named = namedObjects(window);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const QString prefix = section + QLatin1Char('.') + it.key() + QLatin1Char('.');
        // Every slot is applied even when its key is absent: the empty value restores any designed
        // text an earlier language replaced. Objects sharing a name all receive the same text.
        for (const Slot& slot : slotsOf(it.value()))
            apply(it.value(), slot, m_file->value(section, prefix + slot.suffix()));
    }
}

// Reads only the window's current texts, never the loaded file. Keys are deduplicated, so of
// several objects sharing a name only the first met in hash order supplies the text.
QList<IniLang::Text> IniLang::TranslatableTexts(QWidget* window) {
    QList<Text> texts;
    const QString section = window->objectName();
    if (!window->property(IniLang::KeepTexts).toBool() && !window->windowTitle().isEmpty())
        texts.append({section + QStringLiteral(".Caption"), window->windowTitle()});
    const QMultiHash<QString, QObject*> named = namedObjects(window);
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        for (const Slot& slot : slotsOf(it.value())) {
            const std::optional<QString> text = readText(it.value(), slot);
            // Numbers and signs (palette numbers, line widths) are the same in every language.
            if (!text || std::none_of(text->cbegin(), text->cend(), [](QChar c) { return c.isLetter(); }))
                continue;
            const QString key = section + QLatin1Char('.') + it.key() + QLatin1Char('.') + slot.suffix();
            if (std::none_of(texts.cbegin(), texts.cend(), [&key](const Text& t) { return t.key == key; }))
                texts.append({key, *text});
        }
    }
    return texts;
}

// For MainForm.SaveButton.items[2], rest is SaveButton.items[2]. The last dot splits it into the
// control SaveButton and the suffix items[2]. The key counts when any object of that name has that
// slot now, so items[5] of a three-item combo box does not. dot <= 0 rejects a missing or empty
// control name.
bool IniLang::Addresses(QWidget* window, const QString& key) {
    const QString prefix = window->objectName() + QLatin1Char('.');
    if (!key.startsWith(prefix))
        return false;
    const QString rest = key.mid(prefix.size());
    if (rest == QLatin1String("Caption"))
        return !window->property(IniLang::KeepTexts).toBool();
    const qsizetype dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    const std::optional<Slot> slot = parseSuffix(rest.mid(dot + 1));
    if (!slot)
        return false;
    const QList<QObject*> objects = namedObjects(window).values(rest.left(dot));
    return std::any_of(objects.cbegin(), objects.cend(),
                       [&slot](QObject* object) { return readText(object, *slot).has_value(); });
}

bool IniLang::isOwnWindow(const QWidget* widget) {
    // Only named windows of the normal, dialog, tool or sheet types are translated on their own.
    // Popups are reached through the window that owns them.
    if (!widget->isWindow() || widget->objectName().isEmpty())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool || type == Qt::Sheet;
}

bool IniLang::eventFilter(QObject* watched, QEvent* event) {
    // Polish arrives before a window is first shown and Show on each showing, so a window created
    // or hidden during a language change is translated before it is seen. m_file is set only by
    // SetLanguage, which raises m_generation to at least 1, so a window never translated (property
    // unset, read as 0) always differs. The base result is returned, so no event is consumed.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && m_file &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isOwnWindow(widget) && widget->property(kGeneration).toInt() != m_generation)
            TranslateWindow(widget);
    }
    return QObject::eventFilter(watched, event);
}
