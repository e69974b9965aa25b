// Finding files for the host: DOS or native paths, names matched
// case-insensitively as on DOS, and the DOS form of what was found.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cadhost {

// The native path of an existing file named by a native or DOS path.
std::optional<std::string> native_existing(const std::string& path);
// The file called name in dir (exact name first, then any case).
std::optional<std::string> find_in_dir(const std::string& dir, const std::string& name);
// The file that name names (with a directory), or that the current folder
// or else the first support folder holds; nullopt for none.
std::optional<std::string> find_file(const std::string& name, const std::vector<std::string>& support);
// The DOS form of a native path ("C:\tmp\x"); the absolute native path when
// no drive holds it.
std::string dos_form(const std::string& native);
// Whether a DOS or native path names a drive or a directory.
bool has_directory(const std::string& path);
// Where the extension of a DOS or native path's last component starts
// (its '.'); npos when it has none. Dots in folder names do not count.
std::size_t extension_start(const std::string& path);

}  // namespace cadhost
