#include "run_host.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

// The scratch directories of this test process, removed when it ends.
struct ScratchDirs {
    std::vector<std::string> paths;
    ~ScratchDirs()
    {
        std::error_code ec;
        for (const std::string& path : paths) std::filesystem::remove_all(path, ec);
    }
};

ScratchDirs scratch_dirs;

}  // namespace

std::string scratch_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "hostXXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    scratch_dirs.paths.push_back(pattern);
    return pattern;
}

static std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

HostRun run_host(const std::vector<std::string>& args, const std::vector<std::string>& script,
                 unsigned long address_space)
{
    HostRun run;
    run.dir = scratch_dir();
    {
        std::ofstream out(run.dir + "/script.scr", std::ios::binary);
        for (const std::string& line : script) out << line << "\n";
    }
    std::vector<std::string> argv{CADHOST,
                                  "--script",
                                  run.dir + "/script.scr",
                                  "--transcript",
                                  run.dir + "/transcript.txt",
                                  "--dump",
                                  run.dir + "/dump.json"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        int out = open((run.dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        int err = open((run.dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        if (address_space) {
            rlimit limit{address_space, address_space};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.transcript = slurp(run.dir + "/transcript.txt");
    run.dump = slurp(run.dir + "/dump.json");
    run.errors = slurp(run.dir + "/stderr.txt");
    return run;
}

int count(const std::string& text, const std::string& needle)
{
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}
