#pragma once

#include "app/MainWindow.h"
#include "support/TestWorkspace.h"

#include <QSize>
#include <memory>

// What every test of the running program starts from: a throw-away workspace
// with its own settings store, the dialogs answered by the test, and the main
// window over that workspace. A test class derives from it, calls setUp() and
// startWindow() from init() and tearDown() from cleanup().
class ProgramFixture {
protected:
    void setUp();
    // Creates the main window at the given size, shows it and waits until it is
    // on screen. False when it never appeared.
    [[nodiscard]] bool startWindow(QSize size = QSize(1000, 800));
    void tearDown();
    // Triggers a command's menu item or tool button as the user would, when it is enabled.
    void clickCommand(CommandId id);

    std::unique_ptr<TestWorkspace> ws;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<MainWindow> window;
};
