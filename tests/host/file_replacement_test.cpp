// The one writer of replaced files on real files of every kind: regular
// files keep their mode, links lead to their targets, devices and FIFOs are
// written through, and a failure leaves the old file whole and nothing else.
#include "file_replacement.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "file_size_limit.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

// Writes bytes through a replacement of path and commits it: 0 or errno.
int replace(const fs::path& path, const std::string& bytes)
{
    host::FileReplacement file(path.string());
    if (!file.write(bytes.data(), bytes.size())) return file.error();
    return file.commit();
}

std::set<std::string> names_in(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

mode_t mode_of(const fs::path& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The result of body in a child process: as an unprivileged user when the
// tests run as root (root passes permission bits), else as the caller.
int as_unprivileged(const std::function<int()>& body)
{
    pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(255);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(FileReplacement, ReplacesARegularFileKeepingItsModeAndLeavesNoTemporaryFile)
{
    TempDir dir;
    for (mode_t mode : {0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        write_bytes(dir / "f.cfg", "old");
        ASSERT_EQ(chmod((dir / "f.cfg").c_str(), mode), 0);
        if (mode == 0444 && geteuid() != 0) continue;  // refused: the next test
        EXPECT_EQ(replace(dir / "f.cfg", "new contents"), 0);
        EXPECT_EQ(read_bytes(dir / "f.cfg"), "new contents");
        EXPECT_EQ(mode_of(dir / "f.cfg"), mode);
        EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"f.cfg"});
    }
    mode_t mask = umask(022);
    EXPECT_EQ(replace(dir / "new.dxf", "x"), 0);
    umask(mask);
    EXPECT_EQ(mode_of(dir / "new.dxf"), 0644u);
}

TEST(FileReplacement, FileThatCannotBeOpenedForWritingStays)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    write_bytes(dir / "ro.cfg", "old");
    ASSERT_EQ(chmod((dir / "ro.cfg").c_str(), 0444), 0);
    EXPECT_EQ(as_unprivileged([&] { return replace(dir / "ro.cfg", "new"); }), EACCES);
    EXPECT_EQ(read_bytes(dir / "ro.cfg"), "old");
    EXPECT_EQ(mode_of(dir / "ro.cfg"), 0444u);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"ro.cfg"});
}

TEST(FileReplacement, LinksLeadToTheirTargetsReplacedInTheirOwnFolder)
{
    TempDir dir;
    fs::create_directories(dir / "shared");
    fs::create_directories(dir / "host");
    write_bytes(dir / "shared" / "acad.mnu", "old menu");
    fs::create_symlink("../shared/acad.mnu", dir / "host" / "acad.mnu");
    fs::create_symlink("acad.mnu", dir / "host" / "again.mnu");  // a link to a link
    EXPECT_EQ(replace(dir / "host" / "again.mnu", "patched"), 0);
    EXPECT_TRUE(fs::is_symlink(dir / "host" / "acad.mnu"));
    EXPECT_TRUE(fs::is_symlink(dir / "host" / "again.mnu"));
    EXPECT_EQ(read_bytes(dir / "shared" / "acad.mnu"), "patched");
    EXPECT_EQ(names_in(dir / "shared"), std::set<std::string>{"acad.mnu"});
    EXPECT_EQ(names_in(dir / "host"), (std::set<std::string>{"acad.mnu", "again.mnu"}));

    // A link to nothing yet makes its target.
    fs::create_symlink("../shared/new.dxf", dir / "host" / "new.dxf");
    EXPECT_EQ(replace(dir / "host" / "new.dxf", "drawing"), 0);
    EXPECT_EQ(read_bytes(dir / "shared" / "new.dxf"), "drawing");
    EXPECT_TRUE(fs::is_symlink(dir / "host" / "new.dxf"));

    fs::create_symlink("loop", dir / "loop");
    EXPECT_EQ(replace(dir / "loop", "x"), ELOOP);
}

TEST(FileReplacement, FifoIsWrittenThrough)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = read_bytes(dir / "pipe"); });
    EXPECT_EQ(replace(dir / "pipe", "through the pipe"), 0);
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"pipe"});
}

TEST(FileReplacement, DevicesAreWrittenThroughAndTheirFailuresReported)
{
    if (geteuid() != 0) GTEST_SKIP() << "device nodes can be made only by root";
    TempDir dir;
    ASSERT_EQ(mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    EXPECT_EQ(replace(dir / "null", "gone"), 0);
    EXPECT_EQ(replace(dir / "full", "no room"), ENOSPC);
    EXPECT_TRUE(fs::is_character_file(dir / "null"));
    EXPECT_TRUE(fs::is_character_file(dir / "full"));
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"full", "null"}));
}

TEST(FileReplacement, TemporaryFileWrittenIntoByAnotherWriterIsRenamedOverTheTarget)
{
    // A front end opens the replacement and lets another process fill its
    // temporary file; only the commit puts it in place, keeping the old mode.
    TempDir dir;
    write_bytes(dir / "out.dxf", "old");
    ASSERT_EQ(chmod((dir / "out.dxf").c_str(), 0640), 0);
    for (bool committed : {false, true}) {
        SCOPED_TRACE(committed);
        host::FileReplacement outer((dir / "out.dxf").string());
        ASSERT_EQ(outer.error(), 0);
        ASSERT_FALSE(outer.temp_path().empty());
        EXPECT_EQ(fs::path(outer.temp_path()).parent_path(), dir.path());
        EXPECT_EQ(fs::path(outer.temp_path()).extension(), ".dxf")
            << "of the target's type, for writers that go by it";
        {
            host::FileReplacement inner(outer.temp_path(), host::Place::into);
            ASSERT_EQ(inner.error(), 0);
            ASSERT_TRUE(inner.write("new", 3));
            ASSERT_EQ(inner.commit(), 0);
        }
        EXPECT_EQ(names_in(dir.path()).size(), 2u) << "written in place, nothing else made";
        if (committed) {
            EXPECT_EQ(outer.commit(), 0);
        }
    }
    EXPECT_EQ(read_bytes(dir / "out.dxf"), "new");
    EXPECT_EQ(mode_of(dir / "out.dxf"), 0640u);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"out.dxf"});
}

TEST(FileReplacement, WritingIntoTakesOnlyAnExistingRegularFile)
{
    TempDir dir;
    write_bytes(dir / "target", "old");
    fs::create_symlink("target", dir / "link");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // no reader: must not wait for one
    const struct {
        const char* name;
        int error;
    } cases[] = {{"missing", ENOENT}, {"link", ELOOP}, {"pipe", ENXIO}, {".", EISDIR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::FileReplacement file((dir / c.name).string(), host::Place::into);
        EXPECT_EQ(file.error(), c.error);
        EXPECT_FALSE(file.write("x", 1));
    }
    EXPECT_EQ(read_bytes(dir / "target"), "old");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"link", "pipe", "target"}));
}

TEST(FileReplacement, LongestLegalNameWorks)
{
    TempDir dir;
    std::string name(NAME_MAX - 4, 'n');
    name += ".dxf";
    write_bytes(dir / name, "old");
    EXPECT_EQ(replace(dir / name, "new"), 0);
    EXPECT_EQ(read_bytes(dir / name), "new");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{name});
}

TEST(FileReplacement, FailedWriteOrMissingCommitLeavesTheOldFileAndNothingElse)
{
    TempDir dir;
    write_bytes(dir / "out.dxf", "old drawing");
    std::string big(1 << 20, 'x');
    {
        FileSizeLimit full(4096);
        host::FileReplacement file((dir / "out.dxf").string());
        EXPECT_FALSE(file.write(big.data(), big.size()));
        EXPECT_EQ(file.error(), EFBIG);
        EXPECT_FALSE(file.write("more", 4));
        EXPECT_EQ(file.commit(), EFBIG);
    }
    {
        host::FileReplacement abandoned((dir / "out.dxf").string());
        EXPECT_TRUE(abandoned.write("half", 4));
    }
    EXPECT_EQ(read_bytes(dir / "out.dxf"), "old drawing");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"out.dxf"});

    fs::create_directory(dir / "folder");
    EXPECT_EQ(replace(dir / "folder", "x"), EISDIR);
    EXPECT_EQ(replace(dir / "missing" / "x.dxf", "x"), ENOENT);
}

// The outcome of replacing a file on a full file system of its own (a small
// tmpfs in a mount namespace of the child); -1 when that cannot be set up.
int replace_on_full_disk(const std::string& dir)
{
    pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(255);
        std::string old_file = dir + "/old.cfg";
        write_bytes(old_file, "old settings");
        write_bytes(dir + "/filler", std::string(1 << 20, 'f'));  // takes what room is left
        int error = replace(old_file, std::string(8192, 'n'));
        bool intact = read_bytes(old_file) == "old settings" && names_in(dir).size() == 2;
        _exit(intact ? error : 254);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST(FileReplacement, FullDiskLeavesTheOldFileWhole)
{
    TempDir dir;
    fs::create_directory(dir / "disk");
    int result = replace_on_full_disk((dir / "disk").string());
    if (result < 0) GTEST_SKIP() << "a small file system cannot be mounted here (needs root)";
    EXPECT_EQ(result, ENOSPC);
}

}  // namespace
