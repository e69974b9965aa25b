#include "import_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "console.h"
#include "dosfs.h"
#include "input.h"
#include "mirror.h"
#include "options.h"
#include "session.h"

namespace tarvok_librecad {
namespace {

namespace fs = std::filesystem;

constexpr const char* import_command = "tarvok";
constexpr const char* not_installed_msg = "The importer is not installed in %s (no command \"%s\").\n";
constexpr const char* limits_msg =
    "The plot sets drawing limits (%s,%s to %s,%s); LibreCAD's plugin interface cannot set them.\n";
constexpr const char* fills_lost_msg =
    "The filled areas of %s layers could not be added to the drawing (no room for their files in %s).\n";
constexpr const char* cancelled_msg = "Import cancelled: %s entities were copied into the drawing.\n";
constexpr const char* no_folder_msg = "cannot use the folder ";
constexpr const char* scratch_pattern = "tarvok-librecad.XXXXXX";
constexpr std::size_t progress_every = 4096;

// The host's applications read and write relative to the working folder, so
// the import runs inside user_dir and the caller's folder comes back after.
class InFolder {
public:
    explicit InFolder(const std::string& dir) : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        ok_ = back_ >= 0 && chdir(dir.c_str()) == 0;
    }
    ~InFolder()
    {
        if (back_ < 0) return;
        if (fchdir(back_) != 0) { /* the old folder is gone: stay */
        }
        close(back_);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    bool ok() const { return ok_; }

private:
    int back_;
    bool ok_ = false;
};

// Where the scratch folder goes: the temporary folder, even where TMPDIR names none.
std::string scratch_base()
{
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    return ec ? std::string("/tmp") : base.string();
}

// A folder of our own for the files of filled areas; removed at the end.
class Scratch {
public:
    Scratch()
    {
        std::string tmpl = scratch_base() + "/" + scratch_pattern;
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The drive map for the host and its applications while the import runs.
class DrivesSet {
public:
    explicit DrivesSet(const std::string& drives)
    {
        if (const char* old = std::getenv(DOSFS_DRIVES_ENV)) old_ = old;
        setenv(DOSFS_DRIVES_ENV, drives.c_str(), 1);
    }
    ~DrivesSet()
    {
        if (old_)
            setenv(DOSFS_DRIVES_ENV, old_->c_str(), 1);
        else
            unsetenv(DOSFS_DRIVES_ENV);
    }
    DrivesSet(const DrivesSet&) = delete;
    DrivesSet& operator=(const DrivesSet&) = delete;

private:
    std::optional<std::string> old_;
};

// The session's own input: at its end from the start, as every answer
// comes through the front end.
class NoInput {
public:
    NoInput() : fd_(open("/dev/null", O_RDONLY | O_CLOEXEC)) {}
    ~NoInput()
    {
        if (fd_ >= 0) close(fd_);
    }
    NoInput(const NoInput&) = delete;
    NoInput& operator=(const NoInput&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

std::string number(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

bool prepare_user_dir(const std::string& host_dir, const std::string& user_dir, std::string& error)
{
    std::error_code ec;
    fs::create_directories(user_dir, ec);
    if (ec || !fs::is_directory(user_dir)) {
        error = no_folder_msg + user_dir;
        return false;
    }
    for (const auto& entry : fs::directory_iterator(host_dir, ec)) {
        fs::path target = fs::path(user_dir) / entry.path().filename();
        if (entry.is_regular_file() && !fs::exists(target)) fs::copy_file(entry.path(), target, ec);
        if (ec) break;
    }
    if (ec) {
        error = no_folder_msg + host_dir + ": " + ec.message();
        return false;
    }
    return true;
}

std::string host_drives(const std::string& host_dir, char drive)
{
    return std::string(1, drive) + "=" + fs::absolute(host_dir).lexically_normal().parent_path().string();
}

ImportResult run_import(const std::string& user_dir, const std::string& drives, Document_Interface& doc,
                        cadhost::Frontend& front, std::ostream& log,
                        std::function<bool(std::size_t)> progress)
{
    ImportResult result;
    DrivesSet mapped(drives);
    InFolder here(user_dir);
    if (!here.ok()) {
        front.alert(no_folder_msg + user_dir);
        return result;
    }
    Scratch scratch;
    cadhost::Options options;
    cadhost::Console console(log);
    NoInput no_input;
    cadhost::Input input(console, no_input.fd(), false);
    cadhost::Session session(options, console, input, &front);

    Mirror mirror(session.drawing(), doc, scratch.path());
    mirror.on_progress(progress_every, std::move(progress));
    session.drawing().set_listener(&mirror);
    session.autoload();
    result.ran = session.run_command(import_command);
    if (!result.ran) front.alert(cadhost::fill(not_installed_msg, {user_dir, import_command}));
    session.unload_all();
    session.drawing().set_listener(nullptr);
    mirror.finish();

    result.entities = mirror.entities();
    result.stopped = mirror.stopped();
    result.limits_changed = mirror.limits_set();
    result.copy_started = mirror.started();
    const cadhost::Drawing& drawing = session.drawing();
    result.extents = cadhost::drawing_extents(drawing);
    std::vector<std::size_t> counts(drawing.layers().size());
    for (const cadhost::Entity& e : drawing.entities()) ++counts[e.layer];
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i]) result.per_layer.emplace_back(drawing.layers()[i].name, counts[i]);
    if (mirror.fill_layers_lost() != 0)
        front.alert(
            cadhost::fill(fills_lost_msg, {std::to_string(mirror.fill_layers_lost()), scratch_base()}));
    if (result.stopped) front.print(cadhost::fill(cancelled_msg, {std::to_string(result.entities)}));
    if (result.limits_changed) {
        cadhost::Point lo = session.drawing().limmin(), hi = session.drawing().limmax();
        front.print(cadhost::fill(limits_msg, {number(lo.x), number(lo.y), number(hi.x), number(hi.y)}));
    }
    return result;
}

}  // namespace tarvok_librecad
