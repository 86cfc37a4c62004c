/*
 * Maps command ids to object names and back through a table built from the same macro list as the
 * enum, so index i holds the name of CommandId(i).
 */
#include "core/CommandId.h"

namespace {

const char* const kNames[] = {
#define VELMORA_COMMAND_NAME(name, objectName) objectName,
    VELMORA_COMMANDS(VELMORA_COMMAND_NAME)
#undef VELMORA_COMMAND_NAME
};
static_assert(std::size(kNames) == CommandCount);

} // namespace

const char* ObjectName(CommandId id) {
    return kNames[int(id)];
}

std::optional<CommandId> CommandByName(const QString& objectName) {
    for (int i = 0; i < CommandCount; ++i)
        if (objectName == QLatin1String(kNames[i]))
            return CommandId(i);
    return std::nullopt;
}
