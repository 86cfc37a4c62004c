#include "support/ProgramFixture.h"

#include "components/platform/RegistryStore.h"

#include <QAction>
#include <QTest>

void ProgramFixture::setUp() {
    ws = std::make_unique<TestWorkspace>();
    dialogs = std::make_unique<DialogRecorder>();
}

bool ProgramFixture::startWindow(QSize size) {
    // A hairstyle lands where the test puts it; the tests of fitting switch it on.
    Registry::WriteValue(QStringLiteral("FitEachHairstyle"), QStringLiteral("0"));
    // The suites were written for the standard document size; the fitted window has its own tests.
    Registry::WriteValue(QStringLiteral("OpenPhotosFitted"), QStringLiteral("0"));
    window = std::make_unique<MainWindow>(ws->programDir());
    window->resize(size);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

void ProgramFixture::tearDown() {
    // The window first: it may still show dialogs or write into the workspace.
    window.reset();
    dialogs.reset();
    ws.reset();
}

void ProgramFixture::clickCommand(CommandId id) {
    if (QAction* action = window->command(id); action && action->isEnabled())
        action->trigger();
}
