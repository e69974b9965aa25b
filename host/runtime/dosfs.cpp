// DOS paths onto the real file system, and text-mode streams that keep
// CR LF line ends on disk.
#include "dosfs.h"

#include <dirent.h>
#include <stdio_ext.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "beneath.h"
#include "dosfs_hook.h"
#include "file_replacement.h"

void (*host::dosfs_after_resolve)() = nullptr;

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool same_name_nocase(const std::string& a, const char* b)
{
    std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    return true;
}

bool has_drive(const char* path)
{
    unsigned char c = static_cast<unsigned char>(path[0]);
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

std::string native_cwd()
{
    std::vector<char> buf(PATH_MAX);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// Makes a native path absolute and removes ".", ".." and doubled "/".
std::string normalise_native(const std::string& path)
{
    std::string full = (!path.empty() && path[0] == '/') ? path : native_cwd() + "/" + path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Drive letter -> native directory, from the environment at each call so
// that a changed map is seen at once.
struct DriveMap {
    std::array<std::string, 26> dirs;  // empty: not mapped

    static DriveMap from_environment()
    {
        DriveMap map;
        const char* env = std::getenv(DOSFS_DRIVES_ENV);
        std::string text = env ? env : "";
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = text.find(';', i);
            if (j == std::string::npos) j = text.size();
            std::string entry = text.substr(i, j - i);
            if (entry.size() >= 3 && entry[1] == '=') {
                char letter = upper_ascii(entry[0]);
                if (letter >= 'A' && letter <= 'Z')
                    map.dirs[letter - 'A'] = normalise_native(entry.substr(2));
            }
            i = j + 1;
        }
        return map;
    }

    std::optional<std::string> root(char letter) const
    {
        letter = upper_ascii(letter);
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        const std::string& dir = dirs[letter - 'A'];
        if (!dir.empty()) return dir;
        if (letter == 'C') return std::string("/");
        return std::nullopt;
    }
};

bool is_under(const std::string& path, const std::string& dir)
{
    if (dir == "/") return true;
    return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
           (path.size() == dir.size() || path[dir.size()] == '/');
}

std::string real_or_same(const std::string& path)
{
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string out = real;
    std::free(real);
    return out;
}

struct DosForm {
    char letter = 0;
    std::string root;  // the drive's native directory
    std::string rest;  // the part below it, native separators
};

std::optional<DosForm> match_drive(const DriveMap& map, const std::string& path, bool real)
{
    std::optional<DosForm> best;
    for (int d = 0; d < 26; ++d) {
        if (map.dirs[d].empty()) continue;
        std::string dir = real ? real_or_same(map.dirs[d]) : map.dirs[d];
        if (!is_under(path, dir)) continue;
        if (best && best->root.size() >= dir.size()) continue;
        best = DosForm{static_cast<char>('A' + d), dir, ""};
    }
    return best;
}

// Which drive holds a native path: the longest mapping, else C: when C: is "/".
std::optional<DosForm> dos_form_of(const DriveMap& map, const std::string& native)
{
    std::string path = normalise_native(native);
    std::optional<DosForm> found = match_drive(map, path, false);
    if (!found) {
        path = real_or_same(path);
        found = match_drive(map, path, true);
    }
    if (!found && map.dirs['C' - 'A'].empty()) found = DosForm{'C', "/", ""};
    if (!found) return std::nullopt;
    found->rest = found->root == "/" ? path : path.substr(found->root.size());
    return found;
}

std::string dos_text(const DosForm& form)
{
    std::string out{form.letter, ':'};
    for (char c : form.rest) out += c == '/' ? '\\' : c;
    if (out.size() == 2) out += '\\';
    return out;
}

// A DOS path resolved to a native one beneath its drive's directory.
struct Resolved {
    bool ok = false;                      // false: no such drive, an empty path, or too many links
    int error = ENOENT;                   // why not ok
    std::string root;                     // the drive's directory: nothing resolves above it
    std::string below;                    // the path under root, no link in it; empty for root
    std::string native;                   // root and below joined
    std::vector<std::string> components;  // the DOS names as given
};

// The entry of dir whose name matches name case-insensitively; the
// smallest such name when several do, so that the choice is stable.
std::optional<std::string> find_nocase(const std::string& dir, const std::string& name)
{
    DIR* d = opendir(dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* e = readdir(d)) {
        if (!same_name_nocase(name, e->d_name)) continue;
        if (!best || std::strcmp(e->d_name, best->c_str()) < 0) best = e->d_name;
    }
    closedir(d);
    return best;
}

std::string join(const std::string& dir, const std::string& name)
{
    if (name.empty()) return dir;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The names of a native path (a link's target, the current folder), empty
// ones and "." left out: split at '/' only, a '\' is part of a name there.
std::vector<std::string> names_of(std::string_view path)
{
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = i;
        while (j < path.size() && path[j] != '/') ++j;
        if (j > i && path.substr(i, j - i) != ".") names.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return names;
}

// Walks the names beneath root, as the kernel's RESOLVE_IN_ROOT would: a
// link's absolute target starts at root and ".." stops there, so a link
// cannot lead out of a drive. Names match case-insensitively where the
// exact one is missing; a missing name ends the matching. A link as the
// last name stays unresolved unless follow_last.
void walk_beneath(const std::string& root, std::vector<std::string> at, std::vector<std::string> names,
                  bool follow_last, Resolved& r)
{
    std::reverse(names.begin(), names.end());  // taken from the back
    bool exists = true;
    int links = 0;
    while (!names.empty()) {
        std::string name;
        name.swap(names.back());
        names.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            if (!at.empty()) at.pop_back();
            continue;
        }
        std::string dir = root;
        for (const auto& n : at) dir = join(dir, n);
        struct stat st;
        if (exists && lstat(join(dir, name).c_str(), &st) != 0) {
            std::optional<std::string> match = find_nocase(dir, name);
            if (match && lstat(join(dir, *match).c_str(), &st) == 0)
                name = *match;
            else
                exists = false;
        }
        if (!exists || !S_ISLNK(st.st_mode) || (names.empty() && !follow_last)) {
            at.push_back(std::move(name));
            continue;
        }
        std::optional<std::string> target = host::link_target(join(dir, name));
        if (!target || target->empty() || ++links > host::max_links) {
            r.error = !target ? errno : target->empty() ? ENOENT : ELOOP;
            return;
        }
        if ((*target)[0] == '/') at.clear();
        std::vector<std::string> more = names_of(*target);
        names.insert(names.end(), more.rbegin(), more.rend());
    }
    r.root = root;
    r.below.clear();
    for (const auto& n : at) r.below += (r.below.empty() ? "" : "/") + n;
    r.native = join(root, r.below);
    r.ok = true;
}

// follow_last: a link as the last name leads to its target, as in an open.
Resolved resolve(const char* path, bool follow_last = true)
{
    Resolved r;
    if (!path || !*path) return r;
    DriveMap map = DriveMap::from_environment();
    std::string cwd = native_cwd();
    std::optional<DosForm> cwd_form = dos_form_of(map, cwd);

    const char* p = path;
    std::string root;
    std::vector<std::string> at;  // where a relative path starts, below root
    if (has_drive(p)) {
        std::optional<std::string> drive_root = map.root(p[0]);
        if (!drive_root) return r;
        root = *drive_root;
        p += 2;
        // "A:name" is relative to the drive's current directory: the
        // process's own when it lies on that drive, else the drive's root.
        bool cwd_on_drive = cwd_form && cwd_form->letter == upper_ascii(path[0]);
        if (!is_separator(*p) && cwd_on_drive) at = names_of(cwd_form->rest);
    } else if (cwd_form) {
        root = cwd_form->root;
        if (!is_separator(*p)) at = names_of(cwd_form->rest);
    } else {
        root = "/";
        if (!is_separator(*p)) at = names_of(cwd);
    }
    for (const char* q = p; *q;) {
        while (is_separator(*q)) ++q;
        const char* end = q;
        while (*end && !is_separator(*end)) ++end;
        if (end > q) r.components.emplace_back(q, end);
        q = end;
    }
    walk_beneath(root, std::move(at), r.components, follow_last, r);
    if (host::dosfs_after_resolve) host::dosfs_after_resolve();
    return r;
}

int open_root(const Resolved& r) { return ::open(r.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

// Opens what r names without leaving its root, should a link have been
// planted since the walk.
int open_beneath(const Resolved& r, int flags, mode_t mode)
{
    host::Descriptor root(open_root(r));
    if (root.get() < 0) return -1;
    return host::open_beneath(root.get(), r.below, flags, mode);
}

// The folder that holds what r names, opened beneath r's root for the same
// reason, and the last name in it; -1 with errno.
int open_folder(const Resolved& r, std::string& name)
{
    host::Descriptor root(open_root(r));
    if (root.get() < 0) return -1;
    return host::open_folder_beneath(root.get(), r.below, name);
}

bool copy_out(const std::string& text, char* buf, std::size_t size)
{
    if (!buf || text.size() + 1 > size) return false;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return true;
}

// A name the DOS file system would refuse.
bool bad_dos_name(const std::string& name)
{
    if (name.size() > NAME_MAX) return true;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || std::strchr("<>:\"|?*", c)) return true;
    }
    return false;
}

// A stream over a file descriptor: in text mode CR LF on disk, LF in
// memory; opened with "w", it writes the replacement of its file, which
// takes the old file's place when the stream is closed.
struct DosStream {
    int fd = -1;
    bool text = true;
    std::unique_ptr<host::FileReplacement> replacement;
    bool discard = false;     // closed by dos_fdiscard: the old file stays
    bool pending_cr = false;  // a CR read as the last byte of a buffer
    static constexpr std::size_t in_size = 1 << 16;
    // Not cleared: a small file touches only the pages it fills.
    std::unique_ptr<char[]> in = std::make_unique_for_overwrite<char[]>(in_size);
    std::size_t in_pos = 0, in_len = 0;
    std::vector<char> out;

    // Drops read-ahead so that the descriptor stands where the reader is.
    bool settle()
    {
        off_t ahead = static_cast<off_t>(in_len - in_pos) + (pending_cr ? 1 : 0);
        in_pos = in_len = 0;
        pending_cr = false;
        return ahead == 0 || lseek(fd, -ahead, SEEK_CUR) >= 0;
    }
};

ssize_t stream_read(void* cookie, char* buf, size_t size)
{
    DosStream& f = *static_cast<DosStream*>(cookie);
    if (!f.text) return ::read(f.fd, buf, size);
    std::size_t n = 0;
    while (n < size) {
        if (f.in_pos == f.in_len) {
            if (n > 0 && !f.pending_cr) break;  // don't block for more than was asked
            ssize_t got = ::read(f.fd, f.in.get(), f.in_size);
            if (got < 0) {
                if (errno == EINTR) continue;
                return n > 0 ? static_cast<ssize_t>(n) : -1;
            }
            if (got == 0) {
                if (f.pending_cr) {
                    buf[n++] = '\r';
                    f.pending_cr = false;
                }
                break;
            }
            f.in_pos = 0;
            f.in_len = static_cast<std::size_t>(got);
        }
        if (f.pending_cr) {
            f.pending_cr = false;
            if (f.in[f.in_pos] == '\n') {
                buf[n++] = '\n';
                ++f.in_pos;
            } else {
                buf[n++] = '\r';  // a lone CR stays
            }
            continue;
        }
        const char* src = f.in.get() + f.in_pos;
        std::size_t avail = std::min(f.in_len - f.in_pos, size - n);
        const char* cr = static_cast<const char*>(std::memchr(src, '\r', avail));
        std::size_t run = cr ? static_cast<std::size_t>(cr - src) : avail;
        std::memcpy(buf + n, src, run);
        n += run;
        f.in_pos += run;
        if (cr) {
            ++f.in_pos;
            f.pending_cr = true;
        }
    }
    return static_cast<ssize_t>(n);
}

// Writes all of n bytes; false when they could not be (errno says why).
bool put_bytes(DosStream& f, const char* data, std::size_t n)
{
    if (f.replacement) {
        if (f.replacement->write(data, n)) return true;
        errno = f.replacement->error();
        return false;
    }
    std::size_t done = 0;
    while (done < n) {
        ssize_t put = ::write(f.fd, data + done, n - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

ssize_t stream_write(void* cookie, const char* buf, size_t size)
{
    DosStream& f = *static_cast<DosStream*>(cookie);
    if (!f.settle()) return 0;
    // 0 sets the stream's error flag; errno says why
    if (!f.text) return put_bytes(f, buf, size) ? static_cast<ssize_t>(size) : 0;
    f.out.clear();
    f.out.reserve(size + size / 8 + 16);
    const char* p = buf;
    const char* end = buf + size;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = lf ? lf : end;
        f.out.insert(f.out.end(), p, stop);
        if (lf) {
            f.out.push_back('\r');
            f.out.push_back('\n');
            p = lf + 1;
        } else {
            p = end;
        }
    }
    return put_bytes(f, f.out.data(), f.out.size()) ? static_cast<ssize_t>(size) : 0;
}

// Positions are byte offsets in the file, as in the run-time library's
// text mode.
int stream_seek(void* cookie, off64_t* pos, int whence)
{
    DosStream& f = *static_cast<DosStream*>(cookie);
    if (!f.settle()) return -1;
    off_t at = lseek(f.fd, static_cast<off_t>(*pos), whence);
    if (at < 0) return -1;
    *pos = at;
    return 0;
}

// The streams that write a replacement, for dos_fdiscard.
std::vector<std::pair<FILE*, DosStream*>> replacing_streams;

int stream_close(void* cookie)
{
    DosStream* f = static_cast<DosStream*>(cookie);
    int rc = 0;
    if (f->replacement) {
        std::erase_if(replacing_streams, [f](const auto& entry) { return entry.second == f; });
        int error = f->discard ? 0 : f->replacement->commit();
        if (error != 0) {
            errno = error;
            rc = -1;
        }
    } else {
        rc = ::close(f->fd);
    }
    delete f;
    return rc;
}

struct OpenMode {
    bool ok = false;
    bool binary = false;
    bool replaces = false;  // "w" without "x": the file is replaced at close
    int flags = 0;
    std::string stdio;  // the mode without "b" and "t"
};

OpenMode parse_mode(const char* mode)
{
    OpenMode m;
    if (!mode) return m;
    bool plus = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': m.flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': m.flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return m;
    }
    if (std::strchr(mode, 'x')) m.flags |= O_EXCL;
    m.flags |= O_CLOEXEC;
    m.binary = std::strchr(mode, 'b') != nullptr;
    m.replaces = mode[0] == 'w' && !(m.flags & O_EXCL);
    m.stdio = std::string(1, mode[0]) + (plus ? "+" : "");
    m.ok = true;
    return m;
}

// DOS knows a program by its extension, so a program file copied through
// this layer must be startable without a separate permission step.
bool names_program(const std::string& native)
{
    std::size_t dot = native.find_last_of("./");
    if (dot == std::string::npos || native[dot] != '.') return false;
    std::string ext = native.substr(dot);
    return same_name_nocase(ext, ".exe") || same_name_nocase(ext, ".exp");
}

// A directory is no file to open, as on DOS.
int open_file(const Resolved& r, const OpenMode& m, mode_t create_mode)
{
    int fd = open_beneath(r, m.flags, create_mode);
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

FILE* fdopen_or_close(int fd, const char* mode)
{
    FILE* stream = fdopen(fd, mode);
    if (!stream) {
        int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return stream;
}

// Opens a stream on what r names; links: what a "w" stream does with a
// link at the last name.
FILE* open_stream(const Resolved& r, const OpenMode& m, const char* mode, host::FileReplacement::Links links)
{
    if (!r.ok) {
        errno = r.error;
        return nullptr;
    }
    mode_t create_mode = m.binary && names_program(r.native) ? 0777 : 0666;
    auto f = std::make_unique<DosStream>();
    f->text = !m.binary;
    if (m.replaces) {
        host::Descriptor root(open_root(r));
        if (root.get() < 0) return nullptr;
        f->replacement = std::make_unique<host::FileReplacement>(root.get(), r.below, create_mode, links);
        if (int error = f->replacement->error()) {
            errno = error;
            return nullptr;
        }
        f->fd = f->replacement->fd();
    } else {
        f->fd = open_file(r, m, create_mode);
        if (f->fd < 0) return nullptr;
        if (m.binary) return fdopen_or_close(f->fd, mode);
    }
    cookie_io_functions_t io{stream_read, stream_write, stream_seek, stream_close};
    FILE* stream = fopencookie(f.get(), m.stdio.c_str(), io);
    if (!stream) {
        int saved = errno;
        if (!f->replacement) ::close(f->fd);
        errno = saved;
        return nullptr;
    }
    if (f->replacement) replacing_streams.emplace_back(stream, f.get());
    f.release();
    // The programs run one thread; per-character locking would make a
    // character-wise read of a plot file several times slower.
    __fsetlocking(stream, FSETLOCKING_BYCALLER);
    return stream;
}

}  // namespace

extern "C" {

FILE* dos_fopen(const char* path, const char* mode)
{
    OpenMode m = parse_mode(mode);
    if (!m.ok) {
        errno = EINVAL;
        return nullptr;
    }
    return open_stream(resolve(path), m, mode, host::FileReplacement::Links::follow);
}

FILE* dos_fcreate(const char* path)
{
    return open_stream(resolve(path, false), parse_mode("wb"), "wb", host::FileReplacement::Links::replace);
}

void dos_fdiscard(FILE* stream)
{
    for (const auto& [s, f] : replacing_streams)
        if (s == stream) f->discard = true;
    std::fclose(stream);
}

int dos_mkdir(const char* path)
{
    Resolved r = resolve(path, false);
    if (!r.ok) return ENOENT;
    if (r.components.empty()) return EEXIST;
    for (const auto& name : r.components)
        if (bad_dos_name(name)) return ENOENT;
    std::string name;
    host::Descriptor folder(open_folder(r, name));
    if (folder.get() >= 0 && mkdirat(folder.get(), name.c_str(), 0777) == 0) return 0;
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: return ENOENT;
    case EEXIST: return EEXIST;
    case EACCES:
    case EPERM:
    case EROFS:
    case EIO:  // medium errors, a full disk among them, count as denied access
    case ENOSPC:
    case EDQUOT: return EACCES;
    default: return errno;
    }
}

int dos_rename(const char* from, const char* to)
{
    Resolved a = resolve(from, false);
    Resolved b = resolve(to, false);
    if (!a.ok || !b.ok) {
        errno = a.ok ? b.error : a.error;
        return -1;
    }
    std::string from_name, to_name;
    host::Descriptor from_folder(open_folder(a, from_name));
    if (from_folder.get() < 0) return -1;
    host::Descriptor to_folder(open_folder(b, to_name));
    if (to_folder.get() < 0) return -1;
    return renameat(from_folder.get(), from_name.c_str(), to_folder.get(), to_name.c_str());
}

int dos_remove(const char* path)
{
    Resolved r = resolve(path, false);
    if (!r.ok) {
        errno = r.error;
        return -1;
    }
    std::string name;
    host::Descriptor folder(open_folder(r, name));
    if (folder.get() < 0) return -1;
    // as remove() does: a file, else an empty directory
    if (unlinkat(folder.get(), name.c_str(), 0) == 0) return 0;
    if (errno != EISDIR) return -1;
    return unlinkat(folder.get(), name.c_str(), AT_REMOVEDIR);
}

char* dos_getcwd(char* buf, size_t size)
{
    std::optional<DosForm> form = dos_form_of(DriveMap::from_environment(), native_cwd());
    if (!form) {
        errno = ENOENT;
        return nullptr;
    }
    if (!copy_out(dos_text(*form), buf, size)) {
        errno = ERANGE;
        return nullptr;
    }
    return buf;
}

void dos_splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    auto put = [](char* out, std::size_t cap, const char* from, std::size_t len) {
        if (!out) return;
        len = std::min(len, cap - 1);
        std::memcpy(out, from, len);
        out[len] = '\0';
    };
    if (!path) path = "";
    const char* p = path;
    std::size_t drive_len = has_drive(p) ? 2 : 0;
    put(drive, DOS_MAX_DRIVE, p, drive_len);
    p += drive_len;

    const char* name = p;
    for (const char* q = p; *q; ++q)
        if (is_separator(*q)) name = q + 1;
    put(dir, DOS_MAX_DIR, p, static_cast<std::size_t>(name - p));

    const char* dot = std::strrchr(name, '.');
    const char* end = name + std::strlen(name);
    if (!dot) dot = end;
    put(fname, DOS_MAX_FNAME, name, static_cast<std::size_t>(dot - name));
    put(ext, DOS_MAX_EXT, dot, static_cast<std::size_t>(end - dot));
}

int dos_native_path(const char* path, char* buf, size_t size)
{
    Resolved r = resolve(path);
    if (!r.ok || !copy_out(r.native, buf, size)) return -1;
    return 0;
}

int dos_from_native(const char* native, char* buf, size_t size)
{
    if (!native || !*native) return -1;
    std::optional<DosForm> form = dos_form_of(DriveMap::from_environment(), native);
    if (!form || !copy_out(dos_text(*form), buf, size)) return -1;
    return 0;
}

}  // extern "C"
