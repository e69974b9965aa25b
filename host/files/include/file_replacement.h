// The one way the host, the applications and the front end write a file
// that may replace another: new contents go to a temporary file with a short
// name in the target's own folder and take the old file's place only when
// all of them were written. A symbolic link is followed, so its target is
// replaced; a device, FIFO or other file that is not a regular one is
// written through, never replaced; an existing file keeps its mode and,
// where allowed, its owner; a file that cannot be opened for writing stays
// as it is.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace host {

// Where a writer puts a file: in place of what is at the path (replace), or
// into the existing regular file there, emptied first, for a caller that
// made it (a temporary file of its own replacement) and puts it in place
// itself: nothing is created or renamed, no link followed (into).
enum class Place { replace, into };

// Links followed in one path before it counts as a loop, as the kernel allows.
inline constexpr int max_links = 40;

// The target a link holds, as written; nothing (errno set) when the path is
// no link or cannot be read.
std::optional<std::string> link_target(const std::string& path);

// Where a path that names nothing yet leads, as the writer follows it: a
// dangling link's target, read link by link, each relative target from its
// link's own folder. 0, or the errno value of a failure.
int follow_links(std::string& path);

// Whether name is that of a temporary file of a replacement made with this
// mark: "." and mark, eight hexadecimal digits, and the target's short
// extension if it has one.
bool temp_name_of(const std::string& name, const std::string& mark);

class FileReplacement {
public:
    // What a link at the path's last name leads to: its target is replaced
    // (follow), or the link itself, so that nothing is written through a
    // link planted there (replace).
    enum class Links { follow, replace };

    // Opens the replacement of path; new files get new_mode less the umask.
    // On failure error() says why and every later call fails.
    explicit FileReplacement(const std::string& path, mode_t new_mode = 0666, Links links = Links::follow);
    // The same for below, a path under the folder root is open on whose
    // links the caller has followed: every step happens in a folder opened
    // beneath root, so a link planted meanwhile cannot lead out of it, and
    // one found at the last name fails (ELOOP) unless links is replace.
    FileReplacement(int root, const std::string& below, mode_t new_mode, Links links);
    // As above with its defaults (replace), or into the file at path (into).
    FileReplacement(const std::string& path, Place place);
    // As the first with its defaults, the temporary file's name beginning
    // with "." and mark in place of the usual one, so that its owner can
    // tell it from others' (see temp_name_of()).
    FileReplacement(const std::string& path, const std::string& mark);
    // Without a successful commit() the old file stays and the temporary
    // file is removed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // 0 while every step so far worked, else the errno value of the first failure.
    int error() const { return error_; }
    // The descriptor the new contents go to (-1 after a failure to open):
    // for reading back and seeking; writes go through write().
    int fd() const { return fd_; }
    // The temporary file that commit() renames over the target, as a path
    // from where the target's path starts; empty when the target is written
    // through, or after a commit or a failure to open.
    const std::string& temp_path() const { return temp_; }
    // Writes all n bytes; false (and error() set) when they could not be.
    bool write(const void* data, std::size_t n);
    // Puts the new contents in place: 0, or the errno value of the first
    // failure, after which the old file is as it was.
    int commit();

private:
    // Open fd_ on the temporary file or the file written through; 0 or errno.
    int open_target(mode_t new_mode, Links links);
    int open_beneath_root(int root, const std::string& below, mode_t new_mode, Links links);
    // Opens dir_ on the folder of path and takes its last name as name_.
    int enter_folder_of(const std::string& path);
    // Creates the temporary file in dir_.
    int create_temp(mode_t mode);
    // Prepares replacing name_, a regular file as st shows it.
    int replace_regular(const struct stat& st);
    void fail(int error);

    std::string target_;       // a native path: the file finally written, links followed
    std::string folder_;       // how the target's path names its folder, for temp_path()
    int dir_ = -1;             // the target's folder: every name below is in it
    std::string name_;         // the target's name
    std::string mark_ = "tv";  // begins a temporary file's name, after the "."
    std::string temp_name_;    // empty when written through or once committed
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    // Over an existing file the rename that replaces it would first write
    // out all of the new data at once (ext4 does), so its write-out is
    // started as it is written.
    bool replacing_ = false;
    std::size_t unstarted_ = 0;  // bytes written since the last start
};

}  // namespace host
