#pragma once

#include "core/CommandId.h"

#include <QList>
#include <optional>

// The menus and the tool bar of the main window, as data: the window builds
// both from these tables, so enabling the managed commands is one loop.
namespace CommandTable {

struct Menu {
    const char* objectName;
    const char* caption;
    bool managed; // the whole menu follows the command state
};

struct MenuItem {
    const char* menu; // object name of its menu
    CommandId id;
    const char* caption;
    const char* shortcut; // portable key text, "" for none
    bool managed;
    bool separatorAfter;
};

struct ToolButton {
    CommandId id;
    const char* hint;
    std::optional<CommandId> menuItem; // the menu item whose handler it shares
    bool modeGroup;                    // one of the mode buttons, exactly one of which is down
    bool managed;
    bool separatorAfter;
};

const QList<Menu>& Menus();
const QList<MenuItem>& MenuItems();
const QList<ToolButton>& ToolButtons();

} // namespace CommandTable
