#include "host_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace cadhost {
namespace {

constexpr char autoload_name[] = "APPLOAD.DFS";
constexpr char menu_name[] = "acad.mnu";
constexpr char fresh_menu[] = "***POP1\n"
                              "[Datei]\n"
                              "[->Einlesen]\n"
                              "[DXF-Datei...]^C^Cdxfin\n"
                              "[<-]\n"
                              "[Beenden]^C^Cquit\n";
constexpr char cannot_make_msg[] = "cannot make the host folder ";
constexpr char holds_already_msg[] = " holds a host's files already (kept): ";

// Writes a new file; a file of that name already there is left alone (EEXIST).
int write_new(const std::filesystem::path& path, std::string_view contents)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    for (std::size_t done = 0; done < contents.size();) {
        ssize_t n = write(fd, contents.data() + done, contents.size() - done);
        if (n <= 0) {
            int error = n < 0 ? errno : EIO;
            close(fd);
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    return close(fd) == 0 ? 0 : errno;
}

}  // namespace

std::optional<std::string> make_host_folder(const std::string& dir)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return cannot_make_msg + dir + ": " + ec.message();
    // Neither file is made over an installation that lives there.
    for (const char* name : {autoload_name, menu_name})
        if (fs::exists(fs::path(dir) / name, ec)) return dir + holds_already_msg + name;
    for (auto [name, contents] :
         {std::pair<const char*, std::string_view>{autoload_name, ""}, {menu_name, fresh_menu}})
        if (int error = write_new(fs::path(dir) / name, contents))
            return cannot_make_msg + dir + ": " + std::strerror(error);
    return std::nullopt;
}

}  // namespace cadhost
