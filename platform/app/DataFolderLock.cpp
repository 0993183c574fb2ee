/*
 * Takes and drops an exclusive flock on a file in the folder; the open descriptor carries the
 * lock, so it is kept until release.
 */
#include "platform/app/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

DataFolderLock::~DataFolderLock() { release(); }

DataFolderLock::Outcome DataFolderLock::acquire(const std::string& folder, std::string& reason) {
    if (descriptor_ >= 0 && folder_ == folder) return Outcome::Held;
    release();
    const std::string path = folder + kFileName;
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        reason = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    int locked = 0;
    do {
        // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting;
        // only an EINTR from a signal is retried.
        locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved before close, which may overwrite errno and so lead to the wrong outcome below.
        const int failure = errno;
        ::close(descriptor);
        if (failure == EWOULDBLOCK) return Outcome::HeldByAnother;
        reason = std::string("cannot lock ") + path + ": " + std::strerror(failure);
        return Outcome::Unavailable;
    }
    descriptor_ = descriptor;
    folder_ = folder;
    return Outcome::Held;
}

void DataFolderLock::release() {
    if (descriptor_ < 0) return;
    ::close(descriptor_);  // closing the only descriptor lets the lock go
    descriptor_ = -1;
    folder_.clear();
}

}  // namespace engine
