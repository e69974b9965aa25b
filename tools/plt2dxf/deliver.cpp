#include "deliver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "error_text.h"
#include "file_replacement.h"
#include "leftovers.h"
#include "options.h"
#include "plan.h"

namespace plt2dxf {
namespace {

constexpr char cannot_read[] = "cannot read the host's output ";

// Passes the file in blocks to `put` (0 or an errno value); the first
// failure ends it. read_error tells a failure of the file from one of put.
int copy_out(int in, const std::function<int(const char*, std::size_t)>& put, bool& read_error)
{
    std::vector<char> block(1 << 20);
    while (true) {
        ssize_t got = read(in, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            read_error = got < 0;
            return got < 0 ? errno : 0;
        }
        if (int e = put(block.data(), static_cast<std::size_t>(got))) return e;
    }
}

}  // namespace

int write_all(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return errno;
        if (w == 0) return EIO;  // no progress: the loop would never end
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

std::unique_ptr<host::FileReplacement> replacement_for(const std::string& target)
{
    struct stat st;
    // Opening a FIFO or device now would wait for its reader before the import.
    if (target == standard_stream || (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return nullptr;
    return std::make_unique<host::FileReplacement>(target, own_mark());
}

std::string put_in_place(host::FileReplacement& saved, const std::string& target)
{
    int error = saved.commit();
    return error ? write_failure(target, error) : std::string();
}

std::string write_failure(const std::string& target, int error)
{
    return cannot_write + shown_output(target) + ": " + host::error_text(error);
}

std::string deliver(const std::string& made, const std::string& target)
{
    int in = open(made.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return cannot_read + made + ": " + std::strerror(errno);
    bool read_error = false;
    int error = 0;
    if (target == standard_stream) {
        error = copy_out(
            in, [](const char* p, std::size_t n) { return write_all(STDOUT_FILENO, p, n); }, read_error);
    } else {
        host::FileReplacement out(target, own_mark());
        error = out.error();
        if (!error)
            error = copy_out(
                in, [&](const char* p, std::size_t n) { return out.write(p, n) ? 0 : out.error(); },
                read_error);
        if (!error) error = out.commit();
    }
    close(in);
    if (!error) return {};
    if (read_error) return cannot_read + made + ": " + std::strerror(error);
    return write_failure(target, error);
}

}  // namespace plt2dxf
