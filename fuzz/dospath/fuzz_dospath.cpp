// libFuzzer target: the DOS path layer on a small tree of its own, with
// links that point within their drive, out of it and at themselves. The
// first byte picks the call; the rest is a path, or two separated by a zero
// byte. Whatever the call, nothing resolves above the drives and the folder
// beside them stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dosfs.h"
#include "scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr char secret[] = "secret";

struct Tree {
    std::string top, outside;
    std::string drives[3];  // A:, B:, C:
};

void put(const std::string& path, const char* bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void make_link(const std::string& target, const std::string& link)
{
    if (symlink(target.c_str(), link.c_str()) != 0) std::abort();
}

// Makes the tree afresh: a call may have changed it.
const Tree& fresh_tree()
{
    static Tree t = [] {
        Tree tree;
        tree.top = fuzz::scratch_dir() + "/t";
        tree.outside = tree.top + "/outside";
        tree.drives[0] = tree.top + "/a";
        tree.drives[1] = tree.top + "/b";
        tree.drives[2] = tree.top + "/c";
        std::string map = "A=" + tree.drives[0] + ";B=" + tree.drives[1] + ";C=" + tree.drives[2];
        setenv(DOSFS_DRIVES_ENV, map.c_str(), 1);
        return tree;
    }();
    std::error_code ignored;
    if (chdir(fuzz::scratch_dir().c_str()) != 0) std::abort();
    fs::remove_all(t.top, ignored);
    for (const std::string& dir :
         {t.top, t.outside, t.drives[0], t.drives[1], t.drives[2], t.drives[0] + "/Sub"})
        if (mkdir(dir.c_str(), 0777) != 0) std::abort();
    put(t.outside + "/" + secret, secret);
    put(t.drives[0] + "/Sub/File.txt", "inside\r\n");
    make_link("Sub", t.drives[0] + "/in");
    make_link(t.outside, t.drives[0] + "/out");
    make_link("../outside", t.drives[0] + "/up");
    make_link("../../outside/secret", t.drives[0] + "/Sub/lnk");
    make_link("loop", t.drives[0] + "/loop");
    make_link("/Sub", t.drives[1] + "/abs");
    if (chdir((t.drives[0] + "/Sub").c_str()) != 0) std::abort();
    return t;
}

bool under_a_drive(const Tree& t, const std::string& native)
{
    for (const std::string& d : t.drives)
        if (native == d || native.compare(0, d.size() + 1, d + "/") == 0) return true;
    return false;
}

// The folder beside the drives holds its one file, unchanged.
bool outside_untouched(const Tree& t)
{
    std::error_code error;
    fs::directory_iterator it(t.outside, error);
    if (error || std::distance(it, fs::directory_iterator()) != 1) return false;
    std::ifstream in(t.outside + "/" + secret, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes == secret;
}

void open_and_use(const char* path, std::uint8_t how)
{
    static const char* const modes[] = {"r", "rb", "w", "wb", "a", "ab", "r+", "w+b"};
    FILE* f = dos_fopen(path, modes[how % 8]);
    if (!f) return;
    char buf[64];
    if (how & 8)
        std::fputs("written\n", f);
    else
        while (std::fread(buf, 1, sizeof buf, f) > 0) {}
    if (how & 16)
        dos_fdiscard(f);
    else
        std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const Tree& t = fresh_tree();
    std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string first = rest.substr(0, rest.find('\0'));
    std::string second = first.size() < rest.size() ? rest.substr(first.size() + 1) : std::string();
    second = second.substr(0, second.find('\0'));
    const char* a = first.c_str();
    const char* b = second.c_str();
    char buf[PATH_MAX];
    switch (data[0] % 8) {
    case 0: dos_from_native(a, buf, sizeof buf); break;
    case 1: {
        char drive[DOS_MAX_DRIVE], dir[DOS_MAX_DIR], name[DOS_MAX_FNAME], ext[DOS_MAX_EXT];
        dos_splitpath(a, drive, dir, name, ext);
        break;
    }
    case 2: open_and_use(a, data[1]); break;
    case 3: dos_mkdir(a); break;
    case 4: dos_rename(a, b); break;
    case 5: dos_remove(a); break;
    case 6: dos_getcwd(buf, data[1]); break;
    default: break;
    }
    if (dos_native_path(a, buf, sizeof buf) == 0 && !under_a_drive(t, buf)) std::abort();
    if (!outside_untouched(t)) std::abort();
    return 0;
}
