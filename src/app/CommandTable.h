#pragma once

#include <QList>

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
    const char* objectName;
    const char* caption;
    const char* shortcut; // portable key text, "" for none
    bool managed;
    bool separatorAfter;
};

struct ToolButton {
    const char* objectName;
    const char* hint;
    const char* menuItem; // the menu item whose handler it shares, or nullptr
    bool modeGroup;       // one of the mode buttons, exactly one of which is down
    bool managed;
    bool separatorAfter;
};

const QList<Menu>& Menus();
const QList<MenuItem>& MenuItems();
const QList<ToolButton>& ToolButtons();

} // namespace CommandTable
