#include "plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "content.h"
#include "file_replacement.h"
#include "preview_format.h"

namespace fs = std::filesystem;

namespace plt2dxf {
namespace {

constexpr char stdin_name[] = "(standard input)";
constexpr char no_such_file[] = "no such file";
constexpr char is_a_directory[] = "is a directory";
constexpr char permission_denied[] = "permission denied";
constexpr char not_regular[] = "not a regular file (a pipe is read as -)";
constexpr char cannot_write_in[] = "cannot write in ";
constexpr char no_plot_in_folder[] = "no plot file in this folder";
constexpr char cannot_write_msg[] = "plt2dxf: %s: cannot write there\n";
constexpr char batch_dirs_msg[] =
    "plt2dxf: with several plots or a folder, -o and --preview name existing directories\n";
constexpr char preview_format_msg[] = "plt2dxf: %s%s\n";  // the host's own text after the name
constexpr char written_twice_fmt[] = "%s and %s would both be written to %s";
constexpr char drawing_is_preview_fmt[] = "%s would hold both the drawing and the preview of %s";
constexpr char replaces_input_fmt[] = "%s is the plot %s: it would be replaced";
constexpr char stdout_name[] = "standard output";
constexpr char cannot_examine_msg[] = "plt2dxf: %s: cannot examine it: %s\n";

// A file as the system knows it: device and inode of an existing file, or of
// the folder with the name a new file will have there. Spellings, links and
// ".." do not change it. Devices, FIFOs and terminals have none: they are
// written through, never replaced.
struct FileKey {
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;  // empty for an existing file
    bool operator<(const FileKey& o) const
    {
        return std::tie(dev, ino, name) < std::tie(o.dev, o.ino, o.name);
    }
};

std::optional<FileKey> key_of(const struct stat& st)
{
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return FileKey{st.st_dev, st.st_ino, {}};
}

std::optional<FileKey> key_of_stream(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return std::nullopt;
    return key_of(st);
}

std::optional<FileKey> key_of_output(const std::string& path)
{
    if (path == standard_stream) return key_of_stream(STDOUT_FILENO);
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return key_of(st);  // links followed: the writer follows them too
    // A new file is made where a dangling link leads, so two such links to
    // one place are one output.
    std::string target = path;
    if (host::follow_links(target) != 0) target = path;
    // A file in folders still to be made is keyed by the nearest one that
    // exists and the names below it.
    fs::path p(target);
    fs::path below = p.filename();
    for (fs::path dir = p.parent_path();; dir = dir.parent_path()) {
        if (stat(dir.empty() ? "." : dir.c_str(), &st) == 0)
            return FileKey{st.st_dev, st.st_ino, below.string()};
        if (dir.empty() || dir == dir.parent_path()) return std::nullopt;
        below = dir.filename() / below;
    }
}

// Why a plot cannot be imported, or empty; its key and size when it exists.
std::string check_plot(const std::string& plot, std::optional<FileKey>& key, std::uintmax_t& size)
{
    struct stat st;
    if (plot == standard_stream) {
        key = key_of_stream(STDIN_FILENO);
        return {};
    }
    if (stat(plot.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? no_such_file : std::strerror(errno);
    key = key_of(st);
    if (S_ISDIR(st.st_mode)) return is_a_directory;
    if (!S_ISREG(st.st_mode)) return not_regular;
    size = static_cast<std::uintmax_t>(st.st_size);
    int fd = open(plot.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == EACCES ? permission_denied : std::strerror(errno);
    close(fd);
    return {};
}

// Whether the path names a folder; false also when nothing is there. `why`
// is set when it cannot be examined at all: a folder on the way that may not
// be searched, a loop of links, a name too long.
bool is_folder(const std::string& path, std::string& why)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (errno != ENOENT && errno != ENOTDIR) why = std::strerror(errno);
    return false;
}

// A plot to plan: a file named on the command line or found in a folder
// named there, or a folder that gave none and why.
struct Found {
    std::string plot;
    fs::path inside;  // the plot's folder below the named folder
    std::string refused;
    std::optional<Content> content;  // when already read
};

template <typename... Strings>
std::string text_of(const char* fmt, const Strings&... texts)
{
    int n = std::snprintf(nullptr, 0, fmt, texts.c_str()...);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt, texts.c_str()...);
    return s;
}

// The regular files below dir (its subfolders' too when recursive), in the
// order of their names; files that plt2dxf writes are passed over, links to
// folders are not followed.
void walk(const fs::path& dir, const fs::path& inside, bool recursive, std::vector<Found>& found)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) {
        found.push_back({dir.string(), inside, ec.value() == EACCES ? permission_denied : ec.message(), {}});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& e : entries) {
        std::error_code kind;
        if (!e.is_symlink(kind) && e.is_directory(kind)) {
            if (recursive) walk(e.path(), inside / e.path().filename(), recursive, found);
            continue;
        }
        if (!e.is_regular_file(kind)) continue;
        Content content = content_of(e.path().string());
        if (content != Content::own_output) found.push_back({e.path().string(), inside, {}, content});
    }
}

// The plots the command line names, folders opened.
std::vector<Found> find_plots(const Options& o, bool& folder_named)
{
    std::vector<Found> found;
    folder_named = false;
    for (const std::string& plot : o.plots) {
        std::error_code ec;
        if (plot == standard_stream || !fs::is_directory(plot, ec)) {
            found.push_back({plot, {}, {}, {}});
            continue;
        }
        folder_named = true;
        std::size_t before = found.size();
        walk(plot, {}, o.recursive, found);
        if (found.size() == before) found.push_back({plot, {}, no_plot_in_folder, {}});
    }
    return found;
}

bool writable_dir(const fs::path& dir) { return access(dir.empty() ? "." : dir.c_str(), W_OK) == 0; }

// Whether the output can be written as the host's writer writes it: a
// device or FIFO through itself, a file by a new one in its real folder.
// Empty, or why not.
std::string unwritable(const std::string& out)
{
    struct stat st;
    if (stat(out.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return access(out.c_str(), W_OK) == 0 ? std::string() : cannot_write + shown_path(out);
    std::error_code ec;
    fs::path real = fs::weakly_canonical(out, ec);
    fs::path dir = (ec ? fs::path(out) : real).parent_path();
    if (writable_dir(dir)) return {};
    return cannot_write_in + (dir.empty() ? std::string(".") : shown_path(dir.string()));
}

}  // namespace

std::string shown_path(const std::string& path)
{
    std::string out;
    for (char c : path) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (u >= '\a' && u <= '\r') {  // \a \b \t \n \v \f \r, in this order
            out += '\\';
            out += "abtnvfr"[u - '\a'];
        } else if (u < 0x20 || u == 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", u);
            out += octal;
        } else {
            out += c;
        }
    }
    return out;
}

std::string shown_output(const std::string& path)
{
    return path == standard_stream ? stdout_name : shown_path(path);
}

bool drawing_on_stdout(const Options& o)
{
    if (!o.output) return false;
    if (*o.output == standard_stream) return true;
    struct stat out, st;
    return fstat(STDOUT_FILENO, &out) == 0 && stat(o.output->c_str(), &st) == 0 && st.st_dev == out.st_dev &&
           st.st_ino == out.st_ino;
}

std::string shown_name(const Job& job)
{
    return job.plot == standard_stream ? stdin_name : shown_path(job.plot);
}

std::optional<std::vector<Job>> plan_jobs(const Options& o)
{
    bool folder_named = false;
    std::vector<Found> found = find_plots(o, folder_named);
    bool batch = o.plots.size() > 1 || folder_named;
    bool output_folder = false, preview_folder = false;
    for (auto [given, folder] :
         {std::pair{&o.output, &output_folder}, std::pair{&o.preview, &preview_folder}}) {
        if (!*given || **given == standard_stream) continue;
        std::string why;
        *folder = is_folder(**given, why);
        if (why.empty()) continue;
        std::fprintf(stderr, cannot_examine_msg, shown_path(**given).c_str(), why.c_str());
        return std::nullopt;
    }
    if (batch && ((o.output && !output_folder) || (o.preview && !preview_folder))) {
        std::fputs(batch_dirs_msg, stderr);
        return std::nullopt;
    }
    if (o.preview && !preview_folder && !cadhost::preview::is_preview_path(*o.preview)) {
        std::fprintf(stderr, preview_format_msg, shown_path(*o.preview).c_str(),
                     cadhost::preview::unknown_format_msg);
        return std::nullopt;
    }
    std::vector<Job> jobs;
    std::map<FileKey, std::size_t> plots;  // every plot that exists, by its job
    for (const Found& f : found) {
        Job j;
        j.plot = f.plot;
        std::optional<FileKey> key;
        j.refused = f.refused.empty() ? check_plot(f.plot, key, j.size) : f.refused;
        if (j.refused.empty() && f.plot != standard_stream &&
            (f.content ? *f.content : content_of(f.plot)) != Content::plot)
            j.refused = not_a_plot_msg;
        if (key) plots.emplace(*key, jobs.size());
        fs::path stem = fs::path(f.plot).stem();
        fs::path beside = fs::path(f.plot).parent_path();
        // A folder's plots land in the same tree below -o's and --preview's folders.
        auto place = [&](const std::optional<std::string>& given, bool folder, const char* ext) {
            if (!given) return (beside / stem).string() + ext;
            if (folder) return (fs::path(*given) / f.inside / stem).string() + ext;
            return *given;
        };
        j.make_folders = !f.inside.empty() && (o.output || o.preview);
        if (!o.preview_only) j.dxf = place(o.output, output_folder, ".dxf");
        if (o.preview || o.preview_only) j.preview = place(o.preview, preview_folder, ".png");
        for (const std::string* out : {&j.dxf, j.preview ? &*j.preview : nullptr}) {
            if (!out || out->empty() || *out == standard_stream || !j.refused.empty()) continue;
            std::error_code ec;
            if (j.make_folders && !fs::exists(fs::path(*out).parent_path(), ec))
                continue;  // made when the job starts
            std::string why = unwritable(*out);
            if (why.empty()) continue;
            // A folder named by -o or --preview is a usage error; one of its
            // subfolders that mirrors a plot's is that plot's failure.
            bool given = (out == &j.dxf ? o.output : o.preview).has_value();
            if (given && !j.make_folders) {
                std::fprintf(stderr, cannot_write_msg, shown_path(*out).c_str());
                return std::nullopt;
            }
            j.refused = why;
        }
        jobs.push_back(j);
    }
    // Refused before any import, only the plots concerned: a second write
    // would destroy the first one's result, a write over a plot the plot itself.
    std::map<FileKey, std::size_t> outputs;  // by the first job that writes it
    std::vector<std::string> collided(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Job& j = jobs[i];
        if (!j.refused.empty()) continue;
        for (const std::string* out : {&j.dxf, j.preview ? &*j.preview : nullptr}) {
            if (!out || out->empty()) continue;
            std::optional<FileKey> key = key_of_output(*out);
            if (!key) continue;
            std::string& why = collided[i];
            if (auto p = plots.find(*key); p != plots.end()) {
                if (why.empty())
                    why = text_of(replaces_input_fmt, shown_output(*out), shown_name(jobs[p->second]));
                continue;
            }
            auto [at, fresh] = outputs.emplace(*key, i);
            if (fresh) continue;
            std::size_t first = at->second;
            if (first == i) {
                if (why.empty()) why = text_of(drawing_is_preview_fmt, shown_output(*out), shown_name(j));
                continue;
            }
            std::string both =
                text_of(written_twice_fmt, shown_name(jobs[first]), shown_name(j), shown_output(*out));
            if (why.empty()) why = both;
            if (collided[first].empty()) collided[first] = both;
        }
    }
    for (std::size_t i = 0; i < jobs.size(); ++i)
        if (!collided[i].empty()) jobs[i].refused = collided[i];
    return jobs;
}

}  // namespace plt2dxf
