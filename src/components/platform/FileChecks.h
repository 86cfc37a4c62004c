#pragma once

#include <QApplication>
#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

// An ordinary file (or a link to one): not a folder, pipe or device, which a
// picture reader could block on or misread.
inline bool IsRegularFile(const QString& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                            ec) &&
           !ec;
}

// The hourglass (or another busy shape) for the length of a scope.
struct WaitCursor {
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
