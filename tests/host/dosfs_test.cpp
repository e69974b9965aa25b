#include "dosfs.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dosfs_hook.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::string slurp(const std::string& native)
{
    std::ifstream in(native, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void spit(const std::string& native, const std::string& bytes)
{
    std::ofstream(native, std::ios::binary) << bytes;
}

std::string read_all(FILE* f)
{
    std::string out;
    char buf[777];  // odd size: reads end at other places than the stream's buffers
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    return out;
}

// How a native path outside every mapped drive reads on drive C: = "/".
std::string on_c(const std::string& native)
{
    std::string out = "C:" + native;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::string native_of(const char* dos)
{
    char buf[PATH_MAX];
    if (dos_native_path(dos, buf, sizeof buf) != 0) return "<none>";
    return buf;
}

std::string dos_of(const std::string& native)
{
    char buf[PATH_MAX];
    if (dos_from_native(native.c_str(), buf, sizeof buf) != 0) return "<none>";
    return buf;
}

// A temporary tree with drive A: at root/a and B: at root/b; the test runs
// in root and leaves the process's directory and drive map as it found them.
class DosFs : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/dosfs_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        char* real = realpath(tmpl, nullptr);
        root = real;
        std::free(real);
        a = root + "/a";
        b = root + "/b";
        ASSERT_EQ(::mkdir(a.c_str(), 0777), 0);
        ASSERT_EQ(::mkdir(b.c_str(), 0777), 0);
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        old_cwd = cwd;
        if (const char* env = std::getenv(DOSFS_DRIVES_ENV)) old_env = env;
        map_drives("A=" + a + ";B=" + b);
        ASSERT_EQ(chdir(root.c_str()), 0);
    }

    void TearDown() override
    {
        if (!old_cwd.empty()) {
            EXPECT_EQ(chdir(old_cwd.c_str()), 0);
        }
        if (old_env)
            setenv(DOSFS_DRIVES_ENV, old_env->c_str(), 1);
        else
            unsetenv(DOSFS_DRIVES_ENV);
        std::string cmd = "chmod -R u+w '" + root + "' 2>/dev/null; rm -rf '" + root + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    static void map_drives(const std::string& map) { setenv(DOSFS_DRIVES_ENV, map.c_str(), 1); }

    std::string root, a, b, old_cwd;
    std::optional<std::string> old_env;
};

TEST_F(DosFs, DrivesMapToTheirDirectories)
{
    ASSERT_EQ(::mkdir((a + "/sub").c_str(), 0777), 0);
    struct Case {
        const char* dos;
        std::string native;
    } cases[] = {
        {"a:INSTALL.DCL", a + "/INSTALL.DCL"},
        {"A:\\INSTALL.DCL", a + "/INSTALL.DCL"},
        {"b:/x.txt", b + "/x.txt"},
        {"A:\\\\sub//\\x.txt", a + "/sub/x.txt"},  // doubled separators collapse
        {"A:\\sub\\..\\x", a + "/x"},
        {"A:\\..\\..\\x", a + "/x"},  // ".." stops at the drive's root
        {"A:", a},
        {"C:\\tmp\\x", "/tmp/x"},  // C: is the root unless mapped
        {"c:/", "/"},
        {"rel\\f.txt", root + "/rel/f.txt"},  // no drive: the current directory
        {"\\top.txt", "/top.txt"},            // current drive C: here
    };
    for (const auto& c : cases) EXPECT_EQ(native_of(c.dos), c.native) << c.dos;

    EXPECT_EQ(native_of("D:\\x"), "<none>");
    errno = 0;
    EXPECT_EQ(dos_fopen("D:\\x", "rb"), nullptr);
    EXPECT_EQ(errno, ENOENT);

    map_drives("A=" + a + ";C=" + b);  // a changed map is seen at once
    EXPECT_EQ(native_of("C:\\x"), b + "/x");
    EXPECT_EQ(native_of("B:\\x"), "<none>");
}

TEST_F(DosFs, PathsWithoutDriveFollowTheCurrentDrive)
{
    ASSERT_EQ(::mkdir((a + "/sub").c_str(), 0777), 0);
    ASSERT_EQ(chdir((a + "/sub").c_str()), 0);
    EXPECT_EQ(native_of("\\x"), a + "/x");        // root of A:, where we stand
    EXPECT_EQ(native_of("a:x"), a + "/sub/x");    // A:'s current directory
    EXPECT_EQ(native_of("b:x"), b + "/x");        // B:'s root
    EXPECT_EQ(native_of("..\\..\\x"), a + "/x");  // not above A:'s root
}

TEST_F(DosFs, NamesMatchCaseInsensitivelyWhenTheExactOneIsMissing)
{
    ASSERT_EQ(::mkdir((a + "/Support").c_str(), 0777), 0);
    spit(a + "/Support/Acad.Mnu", "menu");
    spit(a + "/both", "lower");
    spit(a + "/BOTH", "upper");

    EXPECT_EQ(native_of("A:\\SUPPORT\\ACAD.MNU"), a + "/Support/Acad.Mnu");
    EXPECT_EQ(native_of("a:\\both"), a + "/both");
    EXPECT_EQ(native_of("a:\\BOTH"), a + "/BOTH");
    // A new file keeps its case; its existing parent is still matched.
    EXPECT_EQ(native_of("A:\\support\\NEW.TXT"), a + "/Support/NEW.TXT");
    // Of several that match, the smallest name in byte order, wherever the folder lists it.
    for (const char* name : {"Both", "bOTH", "boTH", "BoTh"}) spit(a + "/" + name, name);
    for (const char* name : {"sUB", "Sub", "SUB", "suB"})
        ASSERT_EQ(::mkdir((a + "/" + name).c_str(), 0777), 0);
    EXPECT_EQ(native_of("a:\\bOtH"), a + "/BOTH");
    EXPECT_EQ(native_of("A:\\sub\\x"), a + "/SUB/x");

    FILE* f = dos_fopen("a:\\SUPPORT\\acad.mnu", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "menu");
    std::fclose(f);

    f = dos_fopen("A:\\support\\NEW.TXT", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(access((a + "/Support/NEW.TXT").c_str(), F_OK), 0);
}

TEST_F(DosFs, TextModeReadTurnsCrLfIntoLf)
{
    struct Case {
        std::string disk, read;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"}, {"a\rb", "a\rb"},  // a lone CR stays
        {"end\r", "end\r"},                          // also at the end of the file
        {"\r\r\n\n", "\r\n\n"},   {"no ends", "no ends"}, {"", ""},
    };
    for (const auto& c : cases) {
        spit(a + "/t.txt", c.disk);
        FILE* f = dos_fopen("A:\\T.TXT", "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), c.read) << c.disk;
        std::fclose(f);

        f = dos_fopen("A:\\T.TXT", "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), c.disk) << "binary mode changes nothing";
        std::fclose(f);
    }
}

TEST_F(DosFs, TextModeReadKeepsCrLfSplitAcrossBuffers)
{
    // CR LF pairs at every offset around the 4, 8, 64 and 128 KiB marks.
    std::string disk, expected;
    for (int line = 0; disk.size() < 300000; ++line) {
        std::string body(static_cast<std::size_t>(line % 97), static_cast<char>('a' + line % 26));
        disk += body + "\r\n";
        expected += body + "\n";
    }
    for (std::size_t mark : {4096u, 8192u, 65536u, 131072u}) {
        std::string shifted = std::string(mark - 1, 'x') + "\r\n" + disk;
        std::string shifted_expected = std::string(mark - 1, 'x') + "\n" + expected;
        spit(a + "/big.plt", shifted);
        FILE* f = dos_fopen("a:big.plt", "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), shifted_expected) << "CR at " << mark - 1;
        std::fclose(f);
    }

    spit(a + "/big.plt", std::string(65535, 'x') + "\r\ny\r\n");
    FILE* f = dos_fopen("a:big.plt", "r");
    ASSERT_NE(f, nullptr);
    std::string by_char;
    for (int c; (c = std::fgetc(f)) != EOF;) by_char += static_cast<char>(c);
    std::fclose(f);
    EXPECT_EQ(by_char, std::string(65535, 'x') + "\ny\n");
}

TEST_F(DosFs, TextModeWriteTurnsLfIntoCrLf)
{
    FILE* f = dos_fopen("A:\\OUT.CFG", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("[Tarvok]\n", f);
    std::fprintf(f, "f\xFCr=%d\n", 15);
    std::string big(100000, 'z');
    big[70000] = '\n';
    std::fwrite(big.data(), 1, big.size(), f);
    ASSERT_EQ(std::fclose(f), 0);
    std::string expected_big = big;
    expected_big.replace(70000, 1, "\r\n");
    EXPECT_EQ(slurp(a + "/OUT.CFG"), "[Tarvok]\r\nf\xFCr=15\r\n" + expected_big);

    f = dos_fopen("a:out.cfg", "a");  // appends to the existing file
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    std::fclose(f);
    EXPECT_EQ(slurp(a + "/OUT.CFG"), "[Tarvok]\r\nf\xFCr=15\r\n" + expected_big + "x\r\n");

    f = dos_fopen("a:bin.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a\nb\r\n", f);
    std::fclose(f);
    EXPECT_EQ(slurp(a + "/bin.dat"), "a\nb\r\n");
}

TEST_F(DosFs, TextModeRoundTripsThroughReadAndWrite)
{
    const std::string text = "line 1\nline 2\n\nlast";
    FILE* f = dos_fopen("b:rt.txt", "w+");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::rewind(f);
    EXPECT_EQ(read_all(f), text);
    std::fclose(f);
    EXPECT_EQ(slurp(b + "/rt.txt"), "line 1\r\nline 2\r\n\r\nlast");
}

TEST_F(DosFs, WritingReplacesTheFileAtCloseUnlessDiscarded)
{
    spit(a + "/MENU.MNU", "old\r\n");
    for (const char* mode : {"w", "wb"}) {
        SCOPED_TRACE(mode);
        FILE* f = dos_fopen("a:menu.mnu", mode);
        ASSERT_NE(f, nullptr);
        std::fputs("half\n", f);
        std::fflush(f);
        EXPECT_EQ(slurp(a + "/MENU.MNU"), "old\r\n");  // not yet in place
        dos_fdiscard(f);
        EXPECT_EQ(slurp(a + "/MENU.MNU"), "old\r\n");
    }
    FILE* f = dos_fopen("a:menu.mnu", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("new\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(slurp(a + "/MENU.MNU"), "new\r\n");
    std::error_code ec;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(a, ec), {}), 1) << "a temporary file is left";
}

TEST_F(DosFs, ReplacingWriteKeepsModesFollowsLinksInsideTheDriveAndWritesFifosThrough)
{
    namespace fs = std::filesystem;
    fs::create_directory(a + "/Sub");
    auto write = [](const char* dos, const char* bytes) {
        FILE* f = dos_fopen(dos, "wb");
        if (!f) return false;
        std::fputs(bytes, f);
        return std::fclose(f) == 0;
    };

    spit(a + "/kept.cfg", "old");
    ASSERT_EQ(chmod((a + "/kept.cfg").c_str(), 0640), 0);
    EXPECT_TRUE(write("a:kept.cfg", "new"));
    EXPECT_EQ(slurp(a + "/kept.cfg"), "new");
    struct stat st;
    ASSERT_EQ(stat((a + "/kept.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link's target is written in its own folder, an absolute one from the drive's directory.
    spit(a + "/Sub/real.mnu", "old");
    ASSERT_EQ(symlink("Sub/real.mnu", (a + "/rel.mnu").c_str()), 0);
    ASSERT_EQ(symlink("/Sub/real.mnu", (a + "/abs.mnu").c_str()), 0);
    EXPECT_TRUE(write("a:rel.mnu", "by rel"));
    EXPECT_EQ(slurp(a + "/Sub/real.mnu"), "by rel");
    EXPECT_TRUE(write("a:abs.mnu", "by abs"));
    EXPECT_EQ(slurp(a + "/Sub/real.mnu"), "by abs");
    EXPECT_TRUE(fs::is_symlink(a + "/rel.mnu") && fs::is_symlink(a + "/abs.mnu"));

    // The copier's destination holds only what it wrote: the link goes, its target stays.
    FILE* f = dos_fcreate("a:rel.mnu");
    ASSERT_NE(f, nullptr);
    std::fputs("copied", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_FALSE(fs::is_symlink(a + "/rel.mnu"));
    EXPECT_EQ(slurp(a + "/rel.mnu"), "copied");
    EXPECT_EQ(slurp(a + "/Sub/real.mnu"), "by abs");

    ASSERT_EQ(mkfifo((a + "/pipe").c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = slurp(a + "/pipe"); });
    EXPECT_TRUE(write("a:pipe", "through"));
    reader.join();
    EXPECT_EQ(got, "through");
    EXPECT_TRUE(fs::is_fifo(a + "/pipe"));

    errno = 0;
    EXPECT_FALSE(write("a:sub", "x"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(write("a:", "x"));
    EXPECT_EQ(errno, EISDIR);

    std::error_code ec;
    EXPECT_EQ(std::distance(fs::directory_iterator(a, ec), {}), 5) << "a temporary file is left";
    EXPECT_EQ(std::distance(fs::directory_iterator(a + "/Sub", ec), {}), 1) << "a temporary file is left";
}

TEST_F(DosFs, MissingFileAndBadModeFailCleanly)
{
    errno = 0;
    EXPECT_EQ(dos_fopen("A:\\NOPE.TXT", "r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(dos_fopen("A:\\x", "q"), nullptr);
    EXPECT_EQ(dos_fopen("", "r"), nullptr);
}

TEST_F(DosFs, MkdirMakesOneLevelAndClassifiesFailures)
{
    EXPECT_EQ(dos_mkdir("A:\\ACAD"), 0);
    struct stat st;
    EXPECT_EQ(stat((a + "/ACAD").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    struct Case {
        std::string dos;
        int expected;
    } cases[] = {
        {"A:\\ACAD", EEXIST},
        {"a:\\acad\\", EEXIST},           // case-insensitive, trailing separator
        {"A:\\MISSING\\TARVOK", ENOENT},  // parent missing
        {"D:\\TARVOK", ENOENT},           // no such drive
        {"A:\\BAD?NAME", ENOENT},
        {"A:\\A|B", ENOENT},
        {"A:\\" + std::string(300, 'n'), ENOENT},  // name too long
        {"", ENOENT},
    };
    for (const auto& c : cases) EXPECT_EQ(dos_mkdir(c.dos.c_str()), c.expected) << c.dos;

    spit(a + "/FILE", "x");
    EXPECT_EQ(dos_mkdir("A:\\FILE"), EEXIST);  // a file of that name
    EXPECT_EQ(dos_mkdir("A:\\FILE\\SUB"), ENOENT);
}

// The outcome of dos_mkdir(dos) in a child that sees dir as mounted (a
// read-only bind, or a full file system of its own), in a mount namespace of
// its own; -1 when that cannot be set up.
enum class Medium { read_only, full };
int mkdir_on(Medium medium, const std::string& dir, const char* dos)
{
    pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(255);
        bool mounted =
            medium == Medium::full
                ? mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k,nr_inodes=1") == 0  // no inode left
                : mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                      mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        if (!mounted) _exit(255);
        _exit(dos_mkdir(dos));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(DosFs, MkdirInReadOnlyDirectoryIsAccessDenied)
{
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(b.c_str(), 0555), 0);
        EXPECT_EQ(dos_mkdir("B:\\NEW"), EACCES);
        return;
    }
    // Root passes permission bits, so a read-only file system has to deny.
    int result = mkdir_on(Medium::read_only, b, "B:\\NEW");
    if (result < 0) GTEST_SKIP() << "running as root without a private read-only bind mount";
    EXPECT_EQ(result, EACCES);
}

TEST_F(DosFs, MkdirOnAFullDiskIsAMediumError)
{
    int result = mkdir_on(Medium::full, b, "B:\\NEW");
    if (result < 0) GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    EXPECT_EQ(result, EACCES);
}

TEST_F(DosFs, GetcwdGivesTheDosForm)
{
    ASSERT_EQ(::mkdir((b + "/inner").c_str(), 0777), 0);
    map_drives("A=" + root + ";B=" + b);  // B: lies inside A:: the longest wins
    char buf[PATH_MAX];

    ASSERT_EQ(chdir((b + "/inner").c_str()), 0);
    EXPECT_STREQ(dos_getcwd(buf, sizeof buf), "B:\\inner");
    ASSERT_EQ(chdir(b.c_str()), 0);
    EXPECT_STREQ(dos_getcwd(buf, sizeof buf), "B:\\");
    ASSERT_EQ(chdir(a.c_str()), 0);
    EXPECT_STREQ(dos_getcwd(buf, sizeof buf), "A:\\a");

    map_drives("");
    std::string c_form = on_c(a);
    EXPECT_STREQ(dos_getcwd(buf, sizeof buf), c_form.c_str());

    char small[4];
    EXPECT_EQ(dos_getcwd(small, sizeof small), nullptr);
    char exact[64];
    ASSERT_LT(c_form.size(), sizeof exact);
    EXPECT_NE(dos_getcwd(exact, c_form.size() + 1), nullptr);
    EXPECT_EQ(dos_getcwd(exact, c_form.size()), nullptr);
}

TEST_F(DosFs, FromNativeAndNativeBufferLimits)
{
    EXPECT_EQ(dos_of(a + "/INSTALL.DCL"), "A:\\INSTALL.DCL");
    EXPECT_EQ(dos_of(a), "A:\\");
    EXPECT_EQ(dos_of(a + "//x/./y/"), "A:\\x\\y");
    EXPECT_EQ(dos_of(root + "/ab/x"), on_c(root + "/ab/x"));  // "ab" is not inside "a"
    EXPECT_EQ(dos_of("/"), "C:\\");

    map_drives("A=" + a + ";C=" + b);  // C: elsewhere: an outside path has no drive
    EXPECT_EQ(dos_of("/etc/passwd"), "<none>");
    EXPECT_EQ(dos_of(b + "/x"), "C:\\x");

    char small[5];
    EXPECT_EQ(dos_native_path("A:\\INSTALL.DCL", small, sizeof small), -1);
    EXPECT_EQ(dos_from_native((a + "/INSTALL.DCL").c_str(), small, sizeof small), -1);
}

TEST_F(DosFs, RenameAndRemoveFindTheirFiles)
{
    spit(a + "/Menu.Mnu", "m");
    EXPECT_EQ(dos_rename("A:\\MENU.MNU", "A:\\MENU.100"), 0);
    EXPECT_EQ(slurp(a + "/MENU.100"), "m");
    EXPECT_EQ(dos_remove("a:menu.100"), 0);
    EXPECT_NE(access((a + "/MENU.100").c_str(), F_OK), 0);
    errno = 0;
    EXPECT_EQ(dos_remove("a:menu.100"), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(DosFs, LinksResolveBeneathTheirDrive)
{
    std::string outside = root + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0777), 0);
    spit(outside + "/secret.plt", "secret");
    ASSERT_EQ(::mkdir((a + "/Sub").c_str(), 0777), 0);
    spit(a + "/Sub/Data.txt", "inside");
    const std::pair<std::string, std::string> links[] = {
        {"out_abs", outside}, {"out_rel", "../outside"},   {"in_rel", "Sub"},
        {"in_abs", "/Sub"},   {"Sub/up", "../../outside"}, {"secret.lnk", outside + "/secret.plt"},
        {"loop", "loop"},
    };
    for (const auto& [link, target] : links) ASSERT_EQ(symlink(target.c_str(), (a + "/" + link).c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (root + "/c_link").c_str()), 0);

    struct Case {
        std::string dos, native, bytes;  // bytes: what reading it gives, "" when it fails
    } cases[] = {
        // an absolute target starts at the drive's directory, ".." stops there
        {"a:out_abs\\secret.plt", a + outside + "/secret.plt", ""},
        {"a:out_rel\\secret.plt", a + "/outside/secret.plt", ""},
        {"a:sub\\up\\secret.plt", a + "/outside/secret.plt", ""},
        {"a:secret.lnk", a + outside + "/secret.plt", ""},
        // links within the drive work, and names below them match as ever
        {"a:in_rel\\DATA.TXT", a + "/Sub/Data.txt", "inside"},
        {"a:in_abs\\data.txt", a + "/Sub/Data.txt", "inside"},
        // C: is the whole file system: its links lead where they point
        {on_c(root + "/c_link/secret.plt"), outside + "/secret.plt", "secret"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(native_of(c.dos.c_str()), c.native) << c.dos;
        errno = 0;
        FILE* f = dos_fopen(c.dos.c_str(), "rb");
        EXPECT_EQ(f ? read_all(f) : "", c.bytes) << c.dos;
        if (f)
            std::fclose(f);
        else
            EXPECT_EQ(errno, ENOENT) << c.dos;
    }
    EXPECT_EQ(native_of("a:loop"), "<none>");
    errno = 0;
    EXPECT_EQ(dos_fopen("a:loop\\x", "r"), nullptr);
    EXPECT_EQ(errno, ELOOP);

    // Writing, making folders and removing do not reach out either.
    for (const char* dos : {"a:out_rel\\secret.plt", "a:secret.lnk", "a:out_abs\\new.plt"})
        for (const char* mode : {"wb", "w", "a"})
            EXPECT_EQ(dos_fopen(dos, mode), nullptr) << dos << " " << mode;
    EXPECT_EQ(dos_mkdir("a:out_abs\\made"), ENOENT);
    EXPECT_EQ(dos_remove("a:secret.lnk"), 0);  // the link goes, not its target
    EXPECT_EQ(slurp(outside + "/secret.plt"), "secret");
    struct stat st;
    EXPECT_NE(lstat((a + "/secret.lnk").c_str(), &st), 0);
    EXPECT_NE(access((outside + "/new.plt").c_str(), F_OK), 0);
    EXPECT_NE(access((outside + "/made").c_str(), F_OK), 0);
}

// What the hook swaps in once walks paths were resolved: the folder becomes
// a link to target, as another process could do at that moment.
struct Swap {
    std::string folder, target;
    int walks = 1;
} swap;

void swap_folder_for_link()
{
    if (--swap.walks > 0) return;
    struct stat st;
    if (lstat(swap.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (rename(swap.folder.c_str(), (swap.folder + ".moved").c_str()) != 0 ||
        symlink(swap.target.c_str(), swap.folder.c_str()) != 0)
        std::abort();
}

// Runs every writing operation on a:sub with sub swapped for a link out of
// the drive after each resolution; those that reached outside, or that did
// not work without the swap, else "".
std::string escapes(const std::string& a, const std::string& outside)
{
    auto put = [](FILE* f) {
        if (!f) return;
        std::fputs("written", f);
        std::fclose(f);
    };
    const struct {
        const char* what;
        int walks;  // paths resolved before the operation
        std::function<void()> run;
    } cases[] = {
        {"replacing write", 1, [&] { put(dos_fopen("a:sub\\x", "w")); }},
        {"new file", 1, [&] { put(dos_fopen("a:sub\\new", "wb")); }},
        {"append", 1, [&] { put(dos_fopen("a:sub\\x", "a")); }},
        {"update", 1, [&] { put(dos_fopen("a:sub\\x", "r+b")); }},
        {"copy", 1, [&] { put(dos_fcreate("a:sub\\x")); }},
        {"mkdir", 1, [&] { dos_mkdir("a:sub\\made"); }},
        {"remove", 1, [&] { dos_remove("a:sub\\x"); }},
        {"rename from", 2, [&] { dos_rename("a:sub\\x", "a:taken"); }},
        {"rename to", 2, [&] { dos_rename("a:y", "a:sub\\x"); }},
    };
    namespace fs = std::filesystem;
    std::string found;
    auto note = [&found](const std::string& what) { found += (found.empty() ? "" : "; ") + what; };
    for (const std::string& target : {outside, std::string("../outside")}) {
        for (const auto& c : cases) {
            std::string what = std::string(c.what) + " via " + target;
            for (bool swapped : {false, true}) {
                fs::remove_all(a);
                fs::remove_all(outside);
                fs::create_directories(a + "/sub");
                fs::create_directory(outside);
                spit(a + "/sub/x", "inside");
                spit(a + "/y", "y");
                spit(outside + "/x", "secret");
                swap = {a + "/sub", target, c.walks};
                if (swapped) host::dosfs_after_resolve = swap_folder_for_link;
                c.run();
                host::dosfs_after_resolve = nullptr;
                if (swapped && !fs::is_symlink(a + "/sub")) note(what + ": not swapped");
                bool untouched = slurp(a + "/sub/x") == "inside" && fs::exists(a + "/y") &&
                                 !fs::exists(a + "/sub/made") && !fs::exists(a + "/sub/new");
                if (!swapped && untouched) note(what + ": did nothing");
                std::error_code ec;
                if (std::distance(fs::directory_iterator(outside, ec), {}) != 1 ||
                    slurp(outside + "/x") != "secret")
                    note(what + ": reached outside");
            }
        }
    }
    return found;
}

// Makes openat2 unknown to this process, as it is to kernels before 5.6.
bool without_openat2()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST_F(DosFs, LinkPlantedAfterTheWalkDoesNotLeadOutOfTheDrive)
{
    EXPECT_EQ(escapes(a, root + "/outside"), "");

    // Kernels without openat2: the same in a child that cannot use it.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string result = without_openat2() ? escapes(a, root + "/outside") : "cannot hide openat2";
        (void)!write(out[1], result.data(), result.size());
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(result, "") << "without openat2";
}

TEST(DosSplitpath, SplitsLikeTheRuntimeLibrary)
{
    struct Case {
        const char* path;
        const char *drive, *dir, *fname, *ext;
    } cases[] = {
        {"C:\\ACAD\\APPLOAD.DFS", "C:", "\\ACAD\\", "APPLOAD", ".DFS"},
        {"a:INSTALL.DCL", "a:", "", "INSTALL", ".DCL"},
        {"\\x.y.z", "", "\\", "x.y", ".z"},
        {"dir/sub\\file", "", "dir/sub\\", "file", ""},
        {"C:\\dir.d\\noext", "C:", "\\dir.d\\", "noext", ""},
        {"C:\\ACAD\\", "C:", "\\ACAD\\", "", ""},
        {".cfg", "", "", "", ".cfg"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        char drive[DOS_MAX_DRIVE], dir[DOS_MAX_DIR], fname[DOS_MAX_FNAME], ext[DOS_MAX_EXT];
        dos_splitpath(c.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(fname, c.fname) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
    }
}

TEST(DosSplitpath, CutsEachPartToItsBufferAndSkipsNullBuffers)
{
    std::string path = "C:\\" + std::string(400, 'd') + "\\" + std::string(300, 'n') + ".ext";
    char dir[DOS_MAX_DIR], fname[DOS_MAX_FNAME];
    std::memset(dir, '#', sizeof dir);
    dos_splitpath(path.c_str(), nullptr, dir, fname, nullptr);
    EXPECT_EQ(std::strlen(dir), DOS_MAX_DIR - 1u);
    EXPECT_EQ(std::string(dir), "\\" + std::string(DOS_MAX_DIR - 2, 'd'));
    EXPECT_EQ(std::string(fname), std::string(DOS_MAX_FNAME - 1, 'n'));
}

}  // namespace
