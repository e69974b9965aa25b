#include "file_replacement.h"

#include "beneath.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace host {
namespace {

constexpr int max_name_tries = 100;
constexpr std::size_t max_extension = 5;        // ".jpeg"
constexpr std::size_t write_behind = 8u << 20;  // bytes written before their write-out is started

std::string folder_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A name no other process can guess ahead, so that none can plant a file
// there first: the kernel's random bytes.
std::uint32_t random_tail()
{
    std::uint32_t r = 0;
    while (getrandom(&r, sizeof r, 0) != static_cast<ssize_t>(sizeof r))
        if (errno != EINTR) break;  // the exclusive create still holds
    return r;
}

// The extension of a name when it is short (".png"), so that a temporary
// file has the type of its target for a writer that goes by the name, as
// the host's preview does; empty otherwise.
std::string short_extension(const std::string& name)
{
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.size() - dot > max_extension) return {};
    return name.substr(dot);
}

}  // namespace

bool temp_name_of(const std::string& name, const std::string& mark)
{
    constexpr std::size_t digits = 8;
    std::size_t at = 1 + mark.size();
    if (name.size() < at + digits || name[0] != '.' || name.compare(1, mark.size(), mark) != 0) return false;
    for (std::size_t i = at; i < at + digits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    std::string rest = name.substr(at + digits);
    return rest.empty() || short_extension("x" + rest) == rest;
}

std::optional<std::string> link_target(const std::string& path)
{
    std::vector<char> buf(256);
    ssize_t n;
    while ((n = readlink(path.c_str(), buf.data(), buf.size())) == static_cast<ssize_t>(buf.size()))
        buf.resize(buf.size() * 2);
    if (n < 0) return std::nullopt;
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

int follow_links(std::string& path)
{
    for (int i = 0; i < max_links; ++i) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::optional<std::string> target = link_target(path);
        if (!target) return errno;
        path = (*target)[0] == '/' ? *target : folder_of(path) + *target;
    }
    return ELOOP;
}

FileReplacement::FileReplacement(const std::string& path, mode_t new_mode, Links links) : target_(path)
{
    fail(open_target(new_mode, links));
}

FileReplacement::FileReplacement(int root, const std::string& below, mode_t new_mode, Links links)
{
    fail(open_beneath_root(root, below, new_mode, links));
}

FileReplacement::FileReplacement(const std::string& path, const std::string& mark)
    : target_(path), mark_(mark)
{
    fail(open_target(0666, Links::follow));
}

FileReplacement::FileReplacement(const std::string& path, Place place) : target_(path)
{
    if (place == Place::replace) {
        fail(open_target(0666, Links::follow));
        return;
    }
    fd_ = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd_ < 0)
        fail(errno);
    else if (fstat(fd_, &st) != 0)
        fail(errno);
    else if (!S_ISREG(st.st_mode))
        fail(EINVAL);  // only a file made for this, never a device opened by name
    // The caller renames it over an existing file, so its write-out is started early.
    replacing_ = true;
}

int FileReplacement::open_target(mode_t new_mode, Links links)
{
    struct stat st;
    if (links == Links::replace && lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (int error = enter_folder_of(target_)) return error;
        return create_temp(new_mode);  // the rename replaces the link
    }
    if (stat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT) return errno;
        if (int error = follow_links(target_)) return error;
        if (int error = enter_folder_of(target_)) return error;
        return create_temp(new_mode);
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) {
        fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return fd_ < 0 ? errno : 0;
    }
    // The real name, also behind links that are not text (/dev/stdout).
    if (char* real = realpath(target_.c_str(), nullptr)) {
        target_ = real;
        std::free(real);
    }
    if (int error = enter_folder_of(target_)) return error;
    return replace_regular(st);
}

int FileReplacement::open_beneath_root(int root, const std::string& below, mode_t new_mode, Links links)
{
    if (below.empty()) return EISDIR;  // root itself
    dir_ = open_folder_beneath(root, below, name_);
    if (dir_ < 0) return errno;
    folder_ = folder_of(below);
    struct stat st;
    if (fstatat(dir_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? create_temp(new_mode) : errno;
    if (S_ISLNK(st.st_mode)) return links == Links::replace ? create_temp(new_mode) : ELOOP;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) {
        fd_ = openat(dir_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        return fd_ < 0 ? errno : 0;
    }
    return replace_regular(st);
}

int FileReplacement::enter_folder_of(const std::string& path)
{
    folder_ = folder_of(path);
    name_ = path.substr(folder_.size());
    dir_ = open(folder_.empty() ? "." : folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return dir_ < 0 ? errno : 0;
}

// A new, exclusively created file with a short name, so that a target of
// any legal name length still leaves room for it; it ends in the target's
// short extension.
int FileReplacement::create_temp(mode_t mode)
{
    for (int i = 0; i < max_name_tries; ++i) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(random_tail()));
        std::string tail = "." + mark_ + digits + short_extension(name_);
        fd_ = openat(dir_, tail.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temp_name_ = tail;
            temp_ = folder_ + tail;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int FileReplacement::replace_regular(const struct stat& st)
{
    // A running program may be replaced, though not written.
    int probe = openat(dir_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe < 0 && errno != ETXTBSY) return errno;
    if (probe >= 0) close(probe);
    if (int error = create_temp(0600)) return error;
    replacing_ = true;
    (void)!fchown(fd_, st.st_uid, st.st_gid);  // only where allowed: others may not give files away
    return fchmod(fd_, st.st_mode & 07777) != 0 ? errno : 0;
}

FileReplacement::~FileReplacement()
{
    if (fd_ >= 0) close(fd_);
    if (!temp_name_.empty()) unlinkat(dir_, temp_name_.c_str(), 0);
    if (dir_ >= 0) close(dir_);
}

void FileReplacement::fail(int error)
{
    if (error_ == 0) error_ = error;
}

bool FileReplacement::write(const void* data, std::size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (error_ == 0 && n > 0) {
        ssize_t put = ::write(fd_, p, n);
        if (put < 0) {
            if (errno != EINTR) fail(errno);
            continue;
        }
        p += put;
        n -= static_cast<std::size_t>(put);
        unstarted_ += static_cast<std::size_t>(put);
    }
    if (replacing_ && unstarted_ >= write_behind) {
        sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);  // starts it, does not wait
        unstarted_ = 0;
    }
    return error_ == 0;
}

int FileReplacement::commit()
{
    if (error_ != 0) return error_;
    int fd = fd_;
    fd_ = -1;
    // A full disk may show only when the last blocks reach it.
    if (close(fd) != 0) fail(errno);
    if (error_ == 0 && !temp_name_.empty() && renameat(dir_, temp_name_.c_str(), dir_, name_.c_str()) != 0)
        fail(errno);
    if (error_ == 0) {
        temp_name_.clear();
        temp_.clear();
    }
    return error_;
}

}  // namespace host
