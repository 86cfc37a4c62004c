#pragma once

#include "components/platform/FileSizeSignal.h"

#include <sys/resource.h>

// Lowers the largest file this process may write: writes beyond it fail with
// EFBIG, as on a full disk, because the process ignores SIGXFSZ as the program
// does. Tests run as root, where a read-only folder stops nothing, so this is
// how they make a save fail half-way. The limit is restored on destruction.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        IgnoreFileSizeSignal();
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};
