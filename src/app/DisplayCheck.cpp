/*
 * Decides from environment variables alone: a non-empty QT_QPA_PLATFORM, DISPLAY or
 * WAYLAND_DISPLAY gives an empty result, and otherwise the explanation carries the program path in
 * its example command.
 */
#include "app/DisplayCheck.h"

#include <QtGlobal>

QString MissingDisplayExplanation(const QString& programPath) {
    // An explicit platform choice (offscreen, vnc, ...) is the user's to make.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    // Either variable only has to be set; neither is checked for a reachable server.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral("Velmora 9.0 needs a graphical display, and none was found (DISPLAY and "
                          "WAYLAND_DISPLAY are not set).\n"
                          "Start it under a virtual display instead:\n"
                          "    xvfb-run -a -s \"-screen 0 1280x1024x24\" \"%1\"\n"
                          "(xvfb-run comes with Debian's xvfb package.)\n")
        .arg(programPath);
}
