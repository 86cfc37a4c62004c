#include "core/MainContext.h"

#include <QAction>

void MainContext::click(CommandId id) {
    if (QAction* action = command(id); action && action->isEnabled())
        action->trigger();
}
