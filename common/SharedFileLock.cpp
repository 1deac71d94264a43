#include "SharedFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool TSharedFileLock::Open(const std::string& path) {
    Close();
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Advisory only: a file someone else holds exclusively is still ours to read and replace.
    ::flock(fd, LOCK_SH | LOCK_NB);
    return true;
}

void TSharedFileLock::Close() {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}
