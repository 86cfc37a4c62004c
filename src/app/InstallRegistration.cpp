#include "app/InstallRegistration.h"

#include "components/platform/RegistryStore.h"

void RegisterInstallation() {
    const std::pair<const char*, const char*> defaults[] = {
        {"Version", "9.0"},
        {"StylesButton", "Styles4"},
        {"TypeButton", "Short and Light"},
    };
    // Smooth hairstyle edges start on for a new user; someone who used the
    // program before keeps the plain edges the saved pictures were made with.
    const bool newUser = Registry::ReadValue(QStringLiteral("Version")).isEmpty();
    if (Registry::ReadValue(QStringLiteral("SmoothEdges")).isEmpty())
        Registry::WriteValue(QStringLiteral("SmoothEdges"),
                             newUser ? QStringLiteral("1") : QStringLiteral("0"));
    for (const auto& [name, value] : defaults)
        if (Registry::ReadValue(QLatin1String(name)).isEmpty())
            Registry::WriteValue(QLatin1String(name), QLatin1String(value));
}
