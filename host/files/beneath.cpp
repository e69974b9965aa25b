#include "beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace host {
namespace {

constexpr int max_retries = 8;  // the kernel asks for a retry when a rename raced the lookup

// Without openat2: one name at a time and no link followed, so that a link
// planted on the way fails the open instead of leading out.
int open_name_by_name(int root, const std::string& below, int flags, mode_t mode)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i <= below.size();) {
        std::size_t end = std::min(below.find('/', i), below.size());
        if (end > i) names.push_back(below.substr(i, end - i));
        i = end + 1;
    }
    if (names.empty()) names.emplace_back(".");
    int dir = fcntl(root, F_DUPFD_CLOEXEC, 0);
    for (std::size_t i = 0; dir >= 0 && i < names.size(); ++i) {
        bool last = i + 1 == names.size();
        int fd = -1;
        if (names[i] == "..")
            errno = EXDEV;  // the path was to be free of them
        else if (last)
            fd = ::openat(dir, names[i].c_str(), flags | O_NOFOLLOW, mode);
        else
            fd = ::openat(dir, names[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int saved = errno;
        ::close(dir);
        errno = saved;
        if (last) return fd;
        dir = fd;
    }
    return -1;
}

}  // namespace

int open_beneath(int root, const std::string& below, int flags, mode_t mode)
{
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS;
    const char* path = below.empty() ? "." : below.c_str();
    int fd;
    int tries = 0;
    do fd = static_cast<int>(syscall(SYS_openat2, root, path, &how, sizeof how));
    while (fd < 0 && errno == EAGAIN && ++tries < max_retries);
    if (fd < 0 && errno == ENOSYS) return open_name_by_name(root, below, flags, mode);  // kernels before 5.6
    return fd;
}

int open_folder_beneath(int root, const std::string& below, std::string& name)
{
    std::size_t slash = below.rfind('/');
    name = below.empty() ? "." : below.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string folder = slash == std::string::npos ? std::string() : below.substr(0, slash);
    return open_beneath(root, folder, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace host
