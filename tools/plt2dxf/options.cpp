#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "typed_input.h"

namespace plt2dxf {
namespace {

constexpr char usage_text[] =
    "usage: plt2dxf [-o OUT.dxf] [--freehand PERCENT] [--at X,Y] [--min-length N]\n"
    "               [--true-scale] [--preview OUT.png] [-j JOBS]\n"
    "               [--hang-limit SECONDS] [--keep] [--verbose] PLOT...\n"
    "       plt2dxf --help | --version\n"
    "\n"
    "Imports HPGL / HP-GL/2 plot files into DXF drawings through the CAD host\n"
    "and the installed importer, as a user would with the options dialog.\n"
    "\n"
    "  -o OUT.dxf           output drawing (default: next to each plot, .dxf);\n"
    "                       with several plots, a directory; - for standard\n"
    "                       output (progress then goes to standard error)\n"
    "  --preview OUT.png    also write a preview (.png, .svg or .pdf); with\n"
    "                       several plots, a directory (PNG files)\n"
    "  --freehand PERCENT   freehand rendering with this deviation percent\n"
    "  --at X,Y             insertion point in drawing units (mm)\n"
    "  --min-length N       shorter segments stay straight in freehand rendering\n"
    "  --true-scale         plotter-true scale: the plot's scaling (IP, IR, SC)\n"
    "                       honoured, so user units come out at their plotted size\n"
    "  -j JOBS              imports running at once (default 1)\n"
    "  --hang-limit SECONDS an importer silent this long in one call has failed\n"
    "                       (default 60)\n"
    "  --keep               keep each job's host folder and transcript\n"
    "  -v, --verbose        show each host's transcript on standard error\n"
    "\n"
    "PLOT - reads the plot from standard input (alone, with -o). Without PLOT it\n"
    "imports the bundled example. A plot that cannot be read or imported is\n"
    "reported and the others go on; a failed import leaves its outputs as they\n"
    "were. Ctrl-C stops the batch and keeps the files already written.\n"
    "Exit status: 0 all imported, 1 a plot could not be read or imported,\n"
    "2 bad usage (nothing imported), 3 a plot gave no entity at all,\n"
    "130 interrupted.\n";
constexpr char version_text[] = "plt2dxf (tarvok) " TARVOK_VERSION "\n";
constexpr char stdin_twice_msg[] = "standard input (-) can be read once only";
constexpr char stdin_alone_msg[] = "standard input (-) is read alone, with -o OUT.dxf or -o -";
constexpr char stdout_alone_msg[] = "-o - writes one drawing only: name one plot";
constexpr char preview_stdout_msg[] = "--preview needs a file or a directory, not standard output";
constexpr char usage_error_msg[] = "plt2dxf: %s\n(plt2dxf --help shows the usage)\n";
constexpr char needs_path_msg[] = " needs a path";
constexpr char bad_freehand_msg[] = "--freehand needs an integer percent";
constexpr char bad_at_msg[] = "--at needs X,Y, two finite numbers";
constexpr char bad_min_length_msg[] = "--min-length needs an integer";
constexpr char bad_jobs_msg[] = "-j needs a positive number of jobs";
constexpr char bad_hang_limit_msg[] = "--hang-limit needs a number of seconds above 0";
constexpr char unknown_option_msg[] = "unknown option ";

// The whole text as one number; finite only, since "inf" and "nan" are
// numbers to from_chars but not to the host.
template <typename T>
bool parse_number(const char* text, T& out)
{
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return ec == std::errc() && ptr == end;
}

// X,Y as the host's point prompt takes it, without a Z.
bool parse_point(const char* text, std::pair<double, double>& out)
{
    std::optional<cadhost::Point> p = cadhost::parse_finite_point(text);
    if (!p || std::strchr(text, ',') != std::strrchr(text, ',')) return false;
    out = {p->x, p->y};
    return true;
}

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, bool& help_shown)
{
    Options o;
    help_shown = false;
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, usage_error_msg, why.c_str());
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "-h" || a == "--help") {
            std::fputs(usage_text, stdout);
            help_shown = true;
            return std::nullopt;
        } else if (a == "--version") {
            std::fputs(version_text, stdout);
            help_shown = true;
            return std::nullopt;
        } else if (a == "-o" || a == "--preview") {
            const char* v = value();
            if (!v) return fail(a + needs_path_msg);
            if (a == "--preview" && std::strcmp(v, standard_stream) == 0) return fail(preview_stdout_msg);
            (a == "-o" ? o.output : o.preview) = v;
        } else if (a == "--freehand") {
            const char* v = value();
            int p = 0;
            if (!v || !parse_number(v, p)) return fail(bad_freehand_msg);
            o.freehand_percent = p;
        } else if (a == "--at") {
            const char* v = value();
            std::pair<double, double> pt;
            if (!v || !parse_point(v, pt)) return fail(bad_at_msg);
            o.at = pt;
        } else if (a == "--min-length") {
            const char* v = value();
            int n = 0;
            if (!v || !parse_number(v, n)) return fail(bad_min_length_msg);
            o.min_length = n;
        } else if (a == "-j" || a.rfind("-j", 0) == 0) {
            const char* v = a == "-j" ? value() : argv[i] + 2;
            int n = 0;
            if (!v || !parse_number(v, n) || n < 1) return fail(bad_jobs_msg);
            o.jobs = n;
        } else if (a == "--hang-limit") {
            const char* v = value();
            double s = 0;
            if (!v || !parse_number(v, s) || !(s > 0)) return fail(bad_hang_limit_msg);
            o.hang_limit = s;
        } else if (a == "--keep") {
            o.keep_work = true;
        } else if (a == "--true-scale") {
            o.true_scale = true;
        } else if (a == "-v" || a == "--verbose") {
            o.verbose = true;
        } else if (a == "--") {
            for (++i; i < argc; ++i) o.plots.push_back(argv[i]);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return fail(unknown_option_msg + a);
        } else {
            o.plots.push_back(a);
        }
    }
    std::size_t from_stdin = std::count(o.plots.begin(), o.plots.end(), standard_stream);
    if (from_stdin > 1) return fail(stdin_twice_msg);
    if (from_stdin && (o.plots.size() > 1 || !o.output)) return fail(stdin_alone_msg);
    if (o.output == standard_stream && o.plots.size() != 1) return fail(stdout_alone_msg);
    return o;
}

std::string exact_number(double v)
{
    char buf[32];  // the longest shortest form of a double is 24 characters
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace plt2dxf
