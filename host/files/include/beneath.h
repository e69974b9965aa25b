// Opening a path beneath a folder so that nothing on the way, a link planted
// there meanwhile among it, leads out of the folder.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace host {

// A descriptor closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Opens below, a path under the folder root is open on, as openat does:
// an absolute link target starts at root and ".." stops there. Where the
// kernel cannot do that, below may hold no link and no ".." at all. -1 with
// errno set on failure.
int open_beneath(int root, const std::string& below, int flags, mode_t mode = 0);

// The folder that holds the last name of below, opened beneath root as an
// O_PATH descriptor, and that name ("." when below is empty); -1 with errno.
int open_folder_beneath(int root, const std::string& below, std::string& name);

}  // namespace host
