#pragma once

#include <QString>

// Without a display, Qt's default platform aborts with a toolkit error. The
// program checks first and explains how to start it under a virtual display.
// Returns an empty text when a window can be shown, else the explanation.
QString MissingDisplayExplanation(const QString& programPath);
