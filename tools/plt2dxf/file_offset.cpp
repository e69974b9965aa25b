#include "file_offset.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace plt2dxf {
namespace {

// The children of every thread of the process.
std::vector<std::string> children_of(pid_t pid)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    for (fs::directory_iterator it(tasks, ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream in(it->path() / "children");
        std::string child;
        while (in >> child) out.push_back(child);
    }
    return out;
}

std::optional<std::uintmax_t> offset_in(const std::string& pid, dev_t dev, ino_t ino)
{
    std::optional<std::uintmax_t> best;
    std::error_code ec;
    fs::path proc = fs::path("/proc") / pid;
    for (fs::directory_iterator it(proc / "fd", ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st;
        if (stat(it->path().c_str(), &st) != 0 || st.st_dev != dev || st.st_ino != ino) continue;
        std::ifstream info(proc / "fdinfo" / it->path().filename());
        std::string key;
        std::uintmax_t pos = 0;
        if (info >> key >> pos && key == "pos:") best = std::max(best.value_or(0), pos);
    }
    return best;
}

}  // namespace

std::optional<std::uintmax_t> read_offset(pid_t host, dev_t dev, ino_t ino)
{
    std::optional<std::uintmax_t> best;
    for (const std::string& child : children_of(host))
        if (std::optional<std::uintmax_t> at = offset_in(child, dev, ino))
            best = std::max(best.value_or(0), *at);
    return best;
}

}  // namespace plt2dxf
