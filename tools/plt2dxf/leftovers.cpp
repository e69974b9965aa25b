#include "leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_replacement.h"

namespace plt2dxf {
namespace {

constexpr char mark_start[] = "plt2dxf-";
constexpr char kept_start[] = "plt2dxf-kept-";
constexpr char mkdtemp_pattern[] = "XXXXXX";
constexpr std::size_t mkdtemp_tail = sizeof mkdtemp_pattern - 1;  // what mkdtemp puts in its place

// When the process started, in seconds since the epoch; 0 when unknown.
std::time_t started(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t paren = text.rfind(')');  // the program's name may hold spaces
    if (paren == std::string::npos) return 0;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {}  // field 22 is the start, in ticks since boot
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return 0;
    std::ifstream system("/proc/stat");
    std::string key;
    long long boot = 0;
    while (system >> key)
        if (key == "btime" && system >> boot) break;
    long hz = sysconf(_SC_CLK_TCK);
    return boot > 0 && hz > 0 ? static_cast<std::time_t>(boot + static_cast<long long>(ticks / hz)) : 0;
}

// Whether the process that made something last changed at `changed` has
// ended: no process has its id, or the one that has began later (the id was
// given anew).
bool owner_gone(pid_t pid, std::time_t changed)
{
    if (pid == getpid()) return false;
    if (kill(pid, 0) != 0) return errno == ESRCH;
    std::time_t start = started(pid);
    return start != 0 && start > changed + 1;  // the clock of the start counts whole seconds
}

// The owner's process id of a name that begins with the mark, and what
// follows it; 0 for other names.
pid_t owner_of(const std::string& name, std::string& rest)
{
    if (name.compare(0, sizeof mark_start - 1, mark_start) != 0) return 0;
    std::size_t at = sizeof mark_start - 1, dash = name.find('-', at);
    if (dash == std::string::npos || dash == at || dash - at > 9) return 0;
    for (std::size_t i = at; i < dash; ++i)
        if (name[i] < '0' || name[i] > '9') return 0;
    rest = name.substr(dash + 1);
    return static_cast<pid_t>(std::atol(name.c_str() + at));
}

}  // namespace

std::string temp_folder()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

std::string own_mark() { return mark_start + std::to_string(getpid()) + "-"; }

std::string work_folder_template()
{
    return (std::filesystem::path(temp_folder()) / own_mark()).string() + mkdtemp_pattern;
}

std::string kept_name(const std::string& work)
{
    std::filesystem::path p(work);
    std::string name = p.filename().string();
    return (p.parent_path() / kept_start).string() +
           name.substr(name.size() - std::min(name.size(), mkdtemp_tail));
}

void remove_leftovers(const std::string& folder)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* e = readdir(dir)) {
        std::string name = e->d_name, rest;
        bool file = name[0] == '.';
        pid_t pid = owner_of(file ? name.substr(1) : name, rest);
        if (pid <= 0) continue;
        std::string mark = std::string(mark_start) + std::to_string(pid) + "-";
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != geteuid()) continue;
        bool ours = file ? S_ISREG(st.st_mode) && host::temp_name_of(name, mark)
                         : S_ISDIR(st.st_mode) && rest.size() == mkdtemp_tail;
        if (!ours || !owner_gone(pid, st.st_mtime)) continue;
        std::error_code ec;
        if (file)
            unlinkat(dirfd(dir), e->d_name, 0);
        else
            std::filesystem::remove_all(std::filesystem::path(folder.empty() ? "." : folder) / name, ec);
    }
    closedir(dir);
}

}  // namespace plt2dxf
