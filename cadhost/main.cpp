// The stand-in CAD host: loads ADS applications, serves their calls, keeps
// the drawing and writes it out.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>

#include "application.h"
#include "console.h"
#include "dosfs.h"
#include "dxf.h"
#include "error_text.h"
#include "host_folder.h"
#include "input.h"
#include "interrupts.h"
#include "options.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;

constexpr char version_text[] = "cadhost (tarvok) " TARVOK_VERSION "\n";
constexpr char usage_hint[] = "(cadhost --help lists the options)\n";
constexpr char cwd_failed_msg[] = "cannot change to ";
constexpr char script_failed_msg[] = "cannot read the script ";
constexpr char transcript_failed_msg[] = "cannot write the transcript ";
constexpr char set_failed_msg[] = "cannot set %s to %s";
constexpr char too_large_msg[] = "drawing too large";
constexpr char out_of_memory_msg[] = "out of memory";
constexpr char script_not_clean_msg[] = "the script did not run cleanly: ";
constexpr char transcript_is_input_msg[] = "the transcript %s is the %s %s: it would be replaced";
constexpr char script_word[] = "script";
constexpr char drawing_word[] = "drawing";
constexpr char application_word[] = "application";
constexpr char standard_input_name[] = "(standard input)";
constexpr char cannot_anchor_msg[] = "%s: cannot tell where it is, the working folder is unknown: %s";
constexpr char cannot_examine_msg[] = "%s: cannot examine it: %s";

// Exit statuses; --help lists them.
enum ExitCode { exit_done = 0, exit_failed = 1, exit_usage = 2, exit_app_lost = 3, exit_script_failed = 4 };

int failure(const std::string& reason, int code = exit_failed)
{
    std::cerr << cadhost::error_prefix << reason << "\n";
    return code;
}

// A path of the command line as it means where the host was started; false
// with the reason when it cannot be anchored (a working folder that is gone).
bool anchor(std::string& path, std::string& why)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) {
        why = cadhost::fill(cannot_anchor_msg, {path, ec.message()});
        return false;
    }
    path = absolute.lexically_normal().string();
    return true;
}

// Paths on the command line mean what they mean where the host was started.
// An application's path that names no file stays a name for the search path.
bool anchor_paths(cadhost::Options& o, std::string& why)
{
    for (auto* p : {&o.open, &o.script, &o.save, &o.preview, &o.dump, &o.summary, &o.transcript, &o.cwd})
        if (*p && !anchor(**p, why)) return false;
    for (std::string& dir : o.support)
        if (!anchor(dir, why)) return false;
    for (auto& drive : o.drives)
        if (!anchor(drive.second, why)) return false;
    for (std::string& app : o.load) {
        std::error_code ec;
        bool exists = fs::exists(app, ec);
        if (ec) {
            why = cadhost::fill(cannot_examine_msg, {app, ec.message()});
            return false;
        }
        if (exists && !anchor(app, why)) return false;
    }
    return true;
}

// Which input the transcript's file already is, as a message; nullopt when
// none: an existing regular file is the same by device and inode, however named.
std::optional<std::string> transcript_over_input(const cadhost::Options& o, int script)
{
    struct stat t, in;
    if (!o.transcript || stat(o.transcript->c_str(), &t) != 0 || !S_ISREG(t.st_mode)) return std::nullopt;
    auto same = [&](const struct stat& s) { return s.st_dev == t.st_dev && s.st_ino == t.st_ino; };
    auto clash = [&](const char* kind, const std::string& name) {
        return cadhost::fill(transcript_is_input_msg, {*o.transcript, kind, name});
    };
    if (fstat(script, &in) == 0 && same(in))
        return clash(script_word, o.script ? *o.script : standard_input_name);
    if (o.open && stat(o.open->c_str(), &in) == 0 && same(in)) return clash(drawing_word, *o.open);
    for (const std::string& app : o.load)
        if (stat(app.c_str(), &in) == 0 && same(in)) return clash(application_word, app);
    return std::nullopt;
}

// One run of the host from its command line; the exit status.
int run(int argc, char** argv)
{
    cadhost::Options options;
    std::string error;
    if (!cadhost::parse_options(argc, argv, options, error)) {
        std::cerr << cadhost::error_prefix << error << "\n" << usage_hint;
        return exit_usage;
    }
    if (options.help) {
        std::cout << cadhost::usage_text;
        return exit_done;
    }
    if (options.version) {
        std::cout << version_text;
        return exit_done;
    }
    if (options.new_hostdir) {
        std::optional<std::string> why = cadhost::make_host_folder(*options.new_hostdir);
        return why ? failure(*why) : exit_done;
    }
    if (!anchor_paths(options, error)) return failure(error, exit_usage);
    if (!options.drives.empty()) {
        std::string map;
        for (const auto& [letter, dir] : options.drives)
            map += (map.empty() ? "" : ";") + std::string(1, letter) + "=" + dir;
        setenv(DOSFS_DRIVES_ENV, map.c_str(), 1);
    }
    if (options.cwd && chdir(options.cwd->c_str()) != 0) return failure(cwd_failed_msg + *options.cwd);

    int script = STDIN_FILENO;
    if (options.script) {
        script = open(options.script->c_str(), O_RDONLY | O_CLOEXEC);
        if (script < 0) return failure(script_failed_msg + *options.script);
    }
    if (std::optional<std::string> clash = transcript_over_input(options, script))
        return failure(*clash, exit_usage);
    cadhost::Console console(std::cout);
    if (options.transcript && !console.open_transcript(*options.transcript))
        return failure(transcript_failed_msg + *options.transcript + ": " + host::error_text(errno));
    cadhost::interrupts::install();
    cadhost::Application::adopt_leftovers();
    cadhost::Input input(console, script, !options.script && isatty(STDIN_FILENO));
    cadhost::Session session(options, console, input);
    for (const auto& [name, value] : options.set)
        if (!session.sysvars().set_text(name, value))
            return failure(cadhost::fill(set_failed_msg, {name, value}));
    if (options.open) {
        cadhost::dxf::ReadReport report;
        try {
            report = cadhost::dxf::read(*options.open, session.drawing());
        } catch (const std::bad_alloc&) {
            return failure(too_large_msg);  // nothing made yet: no output replaces the file
        }
        if (!report.ok) return failure(report.error);
        session.opened(*options.open, report);
    }
    try {
        session.autoload();
        session.command_loop();
    } catch (const std::bad_alloc&) {
        session.out_of_memory();
    }
    try {
        session.unload_all();
    } catch (const std::bad_alloc&) {
        session.out_of_memory();
    }
    if (!session.write_outputs()) return exit_failed;
    if (int unwritten = console.finish_transcript())
        return failure(transcript_failed_msg + *options.transcript + ": " + host::error_text(unwritten));
    if (session.too_large()) return failure(too_large_msg);
    if (session.lost()) return failure(*session.lost(), exit_app_lost);
    if (std::optional<std::string> why = session.script_failure())
        return failure(script_not_clean_msg + *why, exit_script_failed);
    return exit_done;
}

}  // namespace

int main(int argc, char** argv)
{
    // Within an address-space limit, the malloc arenas of the writer's threads
    // (each reserves 64 MiB) have been seen to end in a crash once the space
    // ran out: one arena for all turns that into a bad_alloc.
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {  // before a drawing was made, or once it is written
        return failure(out_of_memory_msg);
    }
}
