#include "job.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "content.h"
#include "deliver.h"
#include "error_text.h"
#include "file_offset.h"
#include "leftovers.h"
#include "omitted_lines.h"
#include "signals.h"
#include "spawn.h"

namespace fs = std::filesystem;

namespace plt2dxf {
namespace {

// The plot is linked into the job folder under a short name with a '.', so
// the importer neither appends ".PLT" nor meets a name too long for it.
constexpr char plot_link_name[] = "plot.plt";
// The host's prefix on its own messages.
constexpr char host_prefix[] = "cadhost: ";
// How the host marks an alert block in its transcript.
constexpr char alert_begin[] = "** ALERT *";
constexpr char alert_end[] = "**********";
// The first word of the host's summary line that counts the drawing's entities.
constexpr char summary_entities_word[] = "entities";
// How a plot's line names what the importer did not carry out, and which
// option would.
constexpr char omitted_part[] = "; not carried out: ";
constexpr char true_drawing_part[] = "--true-drawing draws ";
constexpr char true_scale_part[] = "--true-scale takes ";
// Where the host puts outputs that are copied to their places (standard
// output, a FIFO or a device) only when the import worked.
constexpr char drawing_name[] = "drawing.dxf";
constexpr char preview_stem[] = "preview";
constexpr char host_status_msg[] = "the host ended with status ";
constexpr char host_signal_msg[] = "the host was ended by signal ";
constexpr char see_verbose[] = " (--verbose shows its messages)";
constexpr char cannot_read_stdin[] = "cannot read standard input: ";
constexpr char cannot_store_stdin[] = "cannot store it in ";
constexpr char cannot_make_folder_msg[] = "cannot make the folder ";
constexpr char no_work_folder_msg[] = "cannot make a working folder in ";
constexpr char work_folder_failed_msg[] = "cannot prepare the working folder: ";
constexpr char no_script_msg[] = "cannot write the import script in ";
constexpr char no_host_start_msg[] = "cannot start the host";
constexpr char no_program_file_msg[] = "plt2dxf: cannot find my own program file: %s\n";
constexpr char no_host_msg[] = "plt2dxf: the CAD host is missing (%s); %s\n";
constexpr char no_importer_msg[] = "plt2dxf: the importer is not installed in %s; %s\n";
// What to do when the host or its folder is missing, by where plt2dxf runs.
constexpr char rebuild_hint[] = "build the project first";
constexpr char reinstall_hint[] = "install tarvok again";

// Writes text as the file's whole content: 0, or the errno of what failed.
int write_text(const fs::path& p, const std::string& text)
{
    int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int err = write_all(fd, text.data(), text.size());
    if (close(fd) != 0 && !err) err = errno;
    return err;
}

std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines a user would type: the command, the plot in the file dialog,
// then the options dialog.
std::string import_script(const Options& o)
{
    std::string s = "tarvok\n";
    s += std::string(plot_link_name) + "\n";
    if (o.freehand_percent) {
        s += "fhm\n";
        s += "sproz=" + std::to_string(*o.freehand_percent) + "\n";
    }
    if (o.min_length) s += "mllen=" + std::to_string(*o.min_length) + "\n";
    if (o.true_scale) s += "ptreu=1\n";
    if (o.true_drawing) s += "ptdar=1\n";
    if (o.at) {
        s += "pick_1\n";
        s += exact_number(o.at->first) + "," + exact_number(o.at->second) + "\n";
    }
    s += "accept\n";
    return s;
}

// Latin-1 bytes as the transcript holds them, in UTF-8.
std::string as_utf8(const char* latin1)
{
    std::string out;
    for (const char* p = latin1; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            out += *p;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The end of the plot's line from the importer's closing lines: what it did
// not carry out and, in parentheses, which option would; empty when it
// carried out everything.
std::string omitted_in(const std::string& transcript)
{
    const struct {
        std::string prefix;
        const char* part;
    } lines[] = {{OMITTED_PREFIX, omitted_part},
                 {as_utf8(TRUE_DRAWING_HINT_PREFIX), true_drawing_part},
                 {as_utf8(TRUE_SCALE_HINT_PREFIX), true_scale_part}};
    std::string found[3];
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);)
        for (std::size_t i = 0; i < 3; ++i)
            if (line.rfind(lines[i].prefix, 0) == 0) found[i] = line.substr(lines[i].prefix.size());
    if (found[0].empty()) return {};
    std::string hint;
    for (std::size_t i = 1; i < 3; ++i)
        if (!found[i].empty()) hint += (hint.empty() ? "" : "; ") + std::string(lines[i].part) + found[i];
    return omitted_part + found[0] + (hint.empty() ? "" : " (" + hint + ")");
}

// Alert texts of the transcript, in order.
std::vector<std::string> alerts_in(const std::string& transcript)
{
    std::vector<std::string> out;
    std::istringstream in(transcript);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside && line.find(alert_begin) != std::string::npos) {
            inside = true;
            block.clear();
        } else if (inside && line.rfind(alert_end, 0) == 0) {
            inside = false;
            while (!block.empty() && block.back() == ' ') block.pop_back();
            out.push_back(block);
        } else if (inside && !line.empty()) {
            if (!block.empty()) block += ' ';
            block += line;
        }
    }
    return out;
}

// The entity count of the host's summary ("entities N"); 0 when it wrote none.
long summary_entities(const fs::path& summary)
{
    std::istringstream in(read_file(summary));
    std::string word;
    long n = 0;
    return in >> word >> n && word == summary_entities_word ? n : 0;
}

// The host's own last message (its lines start "cadhost: "), for a failure
// to show in one line.
std::string host_message(const std::string& log)
{
    std::istringstream in(log);
    std::string line, last;
    while (std::getline(in, line))
        if (line.rfind(host_prefix, 0) == 0) last = line.substr(std::strlen(host_prefix));
    return last;
}

std::string preview_in(const std::string& work, const std::string& target)
{
    return (fs::path(work) / preview_stem).string() + fs::path(target).extension().string();
}

// Puts the output's name where a message names the file written for it.
void shown_as_output(std::string& message, const host::FileReplacement* written, const std::string& output)
{
    if (!written || written->temp_path().empty()) return;
    const std::string& temp = written->temp_path();
    for (std::size_t at; (at = message.find(temp)) != std::string::npos;)
        message.replace(at, temp.size(), shown_output(output));
}

// Opens path as descriptor `to` of a host about to start, and keeps no other
// descriptor of it open for the host to inherit.
void open_onto(const char* path, int flags, int to)
{
    int fd = open(path, flags, 0644);
    if (fd >= 0 && fd != to) {
        dup2(fd, to);
        close(fd);
    }
}

// What the host's child does before its exec: a group of its own (the
// terminal's Ctrl-C is ours to handle, and stop() ends the host with its
// application), death with us, and standard streams of its own.
struct HostStart {
    pid_t parent;
    std::string errors;  // the host's diagnostics
};

void start_child(void* arg)
{
    const HostStart& start = *static_cast<const HostStart*>(arg);
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != start.parent) _exit(127);
    signals::reset_for_child();
    open_onto("/dev/null", O_WRONLY, STDOUT_FILENO);  // all it shows is in its transcript too
    open_onto(start.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    open_onto("/dev/null", O_RDONLY, STDIN_FILENO);
}

}  // namespace

std::optional<Installation> find_installation()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, no_program_file_msg, ec.message().c_str());
        return std::nullopt;
    }
    fs::path bin = self.parent_path();
    fs::path lib = (bin / PLT2DXF_LIBDIR_FROM_BIN).lexically_normal();
    bool installed = fs::is_directory(lib, ec);
    fs::path host_dir = installed ? lib / "hostdir" : bin.parent_path() / "hostdir";
    Installation inst;
    inst.cadhost = (bin / "cadhost").string();
    inst.host_dir = host_dir.string();
    inst.host_drive = std::string(PLT2DXF_HOST_DRIVE) + "=" + host_dir.parent_path().string();
    if (installed) {
        inst.example = (bin / PLT2DXF_DATADIR_FROM_BIN / "example.plt").lexically_normal().string();
        inst.example_out = "example";  // an installed tree is no place for results
    } else {
        inst.example = (bin.parent_path() / "examples" / "example.plt").string();
        inst.example_out = (bin.parent_path() / "example").string();
    }
    const char* remedy = installed ? reinstall_hint : rebuild_hint;
    if (!fs::exists(inst.cadhost, ec)) {
        std::fprintf(stderr, no_host_msg, inst.cadhost.c_str(), remedy);
        return std::nullopt;
    }
    if (!fs::exists(fs::path(inst.host_dir) / "TARVOK.CFG", ec)) {
        std::fprintf(stderr, no_importer_msg, inst.host_dir.c_str(), remedy);
        return std::nullopt;
    }
    return inst;
}

RunningJob::RunningJob(const Installation& inst, const Options& opts, Job job) : job_(std::move(job))
{
    if (job_.make_folders) {
        for (const std::string* out : {&job_.dxf, job_.preview ? &*job_.preview : nullptr}) {
            if (!out || out->empty()) continue;
            fs::path folder = fs::path(*out).parent_path();
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (ec) {
                start_error_ = cannot_make_folder_msg + folder.string() + ": " + ec.message();
                return;
            }
        }
    }
    if (!job_.dxf.empty()) drawing_ = replacement_for(job_.dxf);
    if (drawing_ && drawing_->error()) {
        start_error_ = write_failure(job_.dxf, drawing_->error());
        return;
    }
    if (job_.preview) preview_ = replacement_for(*job_.preview);
    if (preview_ && preview_->error()) {
        start_error_ = write_failure(*job_.preview, preview_->error());
        return;
    }
    std::string tmpl = work_folder_template();
    if (!mkdtemp(tmpl.data())) {
        start_error_ = no_work_folder_msg + shown_path(temp_folder()) + ": " + std::strerror(errno);
        return;
    }
    work_ = tmpl;
    fs::path link = fs::path(work_) / plot_link_name;
    // The host reads the installed folder's files through its support path;
    // the one file an import writes, TARVOK.CFG, it writes into its current
    // folder, this job's own.
    std::error_code ec;
    if (job_.plot != standard_stream) {
        fs::path plot = fs::absolute(job_.plot, ec);
        if (!ec) fs::create_symlink(plot, link, ec);
    }
    if (ec) {
        start_error_ = work_folder_failed_msg + ec.message();
        return;
    }
    if (job_.plot == standard_stream) start_error_ = read_standard_input();
    if (start_error_.empty() && job_.plot == standard_stream && content_of(link.string()) != Content::plot)
        start_error_ = not_a_plot_msg;
    if (!start_error_.empty()) return;
    struct stat st;
    if (stat(link.c_str(), &st) == 0) {
        plot_dev_ = st.st_dev;
        plot_ino_ = st.st_ino;
        job_.size = static_cast<std::uintmax_t>(st.st_size);
    }
    // A script cut short would have the host save an empty drawing over the output.
    if (int err = write_text(fs::path(work_) / "import.scr", import_script(opts))) {
        start_error_ = no_script_msg + shown_path(work_) + ": " + host::error_text(err);
        return;
    }
    start_host(inst, opts);
}

std::string RunningJob::read_standard_input()
{
    std::ofstream out(fs::path(work_) / plot_link_name, std::ios::binary);
    std::vector<char> block(1 << 20);
    while (true) {
        ssize_t got = read(STDIN_FILENO, block.data(), block.size());
        if (got < 0 && errno == EINTR && !signals::stop_requested()) continue;
        if (got < 0) return cannot_read_stdin + std::string(std::strerror(errno));
        if (got == 0) break;
        out.write(block.data(), got);
    }
    out.close();
    return out ? std::string() : cannot_read_stdin + std::string(cannot_store_stdin) + work_;
}

void RunningJob::start_host(const Installation& inst, const Options& opts)
{
    std::vector<std::string> args = {inst.cadhost,
                                     "--cwd",
                                     work_,
                                     "--support",
                                     inst.host_dir,
                                     "--drive",
                                     inst.host_drive,
                                     "--script",
                                     work_ + "/import.scr",
                                     "--transcript",
                                     work_ + "/transcript.txt",
                                     "--summary",
                                     work_ + "/summary.txt",
                                     "--app-timeout",
                                     exact_number(opts.hang_limit)};
    if (!job_.dxf.empty()) {
        args.push_back(drawing_ ? "--save-into" : "--save");
        args.push_back(drawing_file());
    }
    if (job_.preview) {
        args.push_back(preview_ ? "--preview-into" : "--preview");
        args.push_back(preview_file());
        const cadhost::preview::Style& style = opts.preview_style;
        if (style.size)
            args.push_back("--preview-size=" + std::to_string(style.size->first) + "x" +
                           std::to_string(style.size->second));
        if (style.black) args.push_back("--background=black");
        if (style.monochrome) args.push_back("--monochrome");
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    HostStart start{getpid(), work_ + "/host.err"};
    pid_ = cadhost::spawn(argv[0], argv.data(), environ, start_child, &start);
    if (pid_ < 0)
        start_error_ = no_host_start_msg + std::string(": ") + std::strerror(errno);
    else
        setpgid(pid_, pid_);  // also here, so that stop() finds the group at once
}

RunningJob::~RunningJob()
{
    if (!work_.empty() && !keep_) {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
}

RunningJob::Stand RunningJob::stand()
{
    if (pid_ <= 0 || !plot_ino_ || stand_.saving) return stand_;
    std::optional<std::uintmax_t> at = read_offset(pid_, plot_dev_, plot_ino_);
    if (at) {
        plot_opened_ = true;
        stand_.read = std::max(stand_.read, std::min(*at, job_.size));
    }
    // The host writes its outputs into the files it was given.
    auto begun = [](const fs::path& output) {
        std::error_code ec;
        std::uintmax_t size = fs::file_size(output, ec);
        return !ec && size > 0;
    };
    bool writing = (!job_.dxf.empty() && begun(drawing_file())) || (job_.preview && begun(preview_file()));
    if ((plot_opened_ && !at) || writing) stand_ = {job_.size, true};
    return stand_;
}

std::string RunningJob::drawing_file() const
{
    return drawing_ ? drawing_->temp_path() : (fs::path(work_) / drawing_name).string();
}

std::string RunningJob::preview_file() const
{
    return preview_ ? preview_->temp_path() : preview_in(work_, *job_.preview);
}

void RunningJob::stop()
{
    // The host writes only into the job's folder and the drawing file the job
    // made and removes, so ending it hard loses nothing.
    if (pid_ > 0) kill(-pid_, SIGKILL);
}

std::string RunningJob::transcript() const
{
    if (work_.empty()) return {};
    return read_file(fs::path(work_) / "transcript.txt") + read_file(fs::path(work_) / "host.err");
}

std::string RunningJob::keep()
{
    keep_ = true;
    // Without the process id in its name, no later run takes it for a leftover.
    std::string kept = kept_name(work_);
    if (renameat2(AT_FDCWD, work_.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0) work_ = kept;
    return work_;
}

JobResult RunningJob::finish(int wait_status)
{
    JobResult r;
    if (!start_error_.empty()) {
        r.message = start_error_;
        return r;
    }
    const std::string transcript = read_file(fs::path(work_) / "transcript.txt");
    std::vector<std::string> alerts = alerts_in(transcript);
    r.omitted = omitted_in(transcript);
    r.entities = summary_entities(fs::path(work_) / "summary.txt");
    if (!alerts.empty()) {
        r.message = alerts.front();
        return r;
    }
    if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) {
        std::string said = host_message(read_file(fs::path(work_) / "host.err"));
        // The host names the file it wrote into; the user knows the output.
        shown_as_output(said, drawing_.get(), job_.dxf);
        if (job_.preview) shown_as_output(said, preview_.get(), *job_.preview);
        if (!said.empty())
            r.message = said;
        else if (WIFSIGNALED(wait_status))
            r.message = host_signal_msg + std::to_string(WTERMSIG(wait_status)) + see_verbose;
        else
            r.message = host_status_msg + std::to_string(WEXITSTATUS(wait_status)) + see_verbose;
        return r;
    }
    if (!job_.dxf.empty())
        r.message = drawing_ ? put_in_place(*drawing_, job_.dxf) : deliver(drawing_file(), job_.dxf);
    if (r.message.empty() && job_.preview)
        r.message =
            preview_ ? put_in_place(*preview_, *job_.preview) : deliver(preview_file(), *job_.preview);
    r.ok = r.message.empty();
    return r;
}

}  // namespace plt2dxf
