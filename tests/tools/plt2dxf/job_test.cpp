// A job that cannot prepare its host's input fails before the host starts,
// so that the output it would replace stays as it was.
#include "job.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "file_size_limit.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

TEST(Job, UnwritableScriptFailsTheJobAndKeepsTheOldOutput)
{
    TempDir dir;
    fs::create_directory(dir / "work");
    fs::create_directory(dir / "host");
    setenv("TMPDIR", (dir / "work").c_str(), 1);
    write_bytes(dir / "a.plt", "IN;PD100,100;");
    write_bytes(dir / "a.dxf", "the user's old drawing");
    plt2dxf::Installation inst;
    inst.cadhost = (dir / "no-host").string();  // never to be started
    inst.host_dir = (dir / "host").string();
    plt2dxf::Job job;
    job.plot = (dir / "a.plt").string();
    job.dxf = (dir / "a.dxf").string();
    {
        FileSizeLimit full(4);  // the disk fills while the script is written
        plt2dxf::RunningJob running(inst, plt2dxf::Options{}, job);
        if (running.pid() > 0) waitpid(running.pid(), nullptr, 0);
        EXPECT_EQ(running.pid(), -1);
        std::string why = running.finish(0).message;
        EXPECT_NE(why.find("import script"), std::string::npos) << why;
        EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
    unsetenv("TMPDIR");
    EXPECT_EQ(read_bytes(dir / "a.dxf"), "the user's old drawing");
    EXPECT_TRUE(fs::is_empty(dir / "work"));  // the job's folder went with it
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"a.dxf", "a.plt", "host", "work"}));  // nothing left beside the output
}
