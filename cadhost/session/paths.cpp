#include "paths.h"

#include <filesystem>
#include <system_error>

#include "dosfs.h"
#include "sysvars.h"

namespace cadhost {
namespace fs = std::filesystem;

namespace {

constexpr char separators[] = "/\\:";  // of DOS and native paths alike

bool is_file(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

std::optional<std::string> native_existing(const std::string& path)
{
    if (is_file(path)) return path;
    char native[4096];
    if (dos_native_path(path.c_str(), native, sizeof native) == 0 && is_file(native))
        return std::string(native);
    return std::nullopt;
}

std::optional<std::string> find_in_dir(const std::string& dir, const std::string& name)
{
    fs::path exact = fs::path(dir) / name;
    if (is_file(exact.string())) return exact.string();
    std::error_code ec;
    std::string wanted = folded_name(name);
    // increment(ec), not ++: a folder that fails while being read ends the search
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (folded_name(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return it->path().string();
    return std::nullopt;
}

std::string dos_form(const std::string& native)
{
    std::error_code ec;
    std::string absolute = fs::absolute(native, ec).lexically_normal().string();
    char dos[4096];
    if (dos_from_native(absolute.c_str(), dos, sizeof dos) == 0) return dos;
    return absolute;
}

bool has_directory(const std::string& path) { return path.find_first_of(separators) != std::string::npos; }

std::size_t extension_start(const std::string& path)
{
    std::size_t dot = path.find_last_of('.');
    std::size_t sep = path.find_last_of(separators);
    return dot != std::string::npos && (sep == std::string::npos || dot > sep) ? dot : std::string::npos;
}

std::optional<std::string> find_file(const std::string& name, const std::vector<std::string>& support)
{
    if (name.empty()) return std::nullopt;
    if (has_directory(name)) return native_existing(name);
    std::optional<std::string> found = find_in_dir(".", name);
    for (std::size_t i = 0; !found && i < support.size(); ++i) found = find_in_dir(support[i], name);
    return found;
}

}  // namespace cadhost
