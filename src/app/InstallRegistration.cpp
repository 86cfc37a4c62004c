#include "app/InstallRegistration.h"

#include "components/RegistryStore.h"

void RegisterInstallation() {
    const std::pair<const char*, const char*> defaults[] = {
        {"Version", "9.0"},
        {"StylesButton", "Styles4"},
        {"TypeButton", "Short and Light"},
    };
    for (const auto& [name, value] : defaults)
        if (Registry::ReadValue(QLatin1String(name)).isEmpty())
            Registry::WriteValue(QLatin1String(name), QLatin1String(value));
}
