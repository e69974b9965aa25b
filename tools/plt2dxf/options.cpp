#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "long_options.h"
#include "typed_input.h"

namespace plt2dxf {
namespace {

constexpr char usage_text[] =
    "usage: plt2dxf [OPTION]... [PLOT|FOLDER]...\n"
    "       plt2dxf -h | --help | --version\n"
    "\n"
    "Imports HPGL / HP-GL/2 plot files into DXF drawings through the CAD host\n"
    "and the installed importer, as a user would with the options dialog.\n"
    "\n"
    "  -o, --output OUT.dxf    output drawing (default: next to each plot, .dxf);\n"
    "                          with several plots or a folder, a directory; - for\n"
    "                          standard output (progress then goes to standard error)\n"
    "  --preview OUT.png       also write a preview (.png, .svg or .pdf); with\n"
    "                          several plots or a folder, a directory (PNG files)\n"
    "  --preview-only          write the preview only, no drawing (default: PNG\n"
    "                          next to each plot)\n"
    "  --preview-size WxH      the preview fits in W x H (pixels for PNG, points\n"
    "                          for SVG and PDF), the drawing's aspect kept; each\n"
    "                          side 1 to 8192 (default: 1600 pixels or 842 points\n"
    "                          on the longer side)\n"
    "  --background COLOUR     white (default) or black page for the preview\n"
    "  --monochrome            preview in black on white (white on black)\n"
    "  --freehand PERCENT      freehand rendering with this deviation percent,\n"
    "                          0 to 100\n"
    "  --at X,Y                insertion point in drawing units (mm), any finite numbers\n"
    "  --min-length N          shorter segments stay straight in freehand rendering;\n"
    "                          an integer (0 or less: none)\n"
    "  --classic               the import command's own defaults: neither\n"
    "                          plotter-true scale nor plotter-true drawing\n"
    "  --true-scale            plotter-true scale: the plot's scaling (IP, IR, SC)\n"
    "                          honoured, so user units come out at their plotted size\n"
    "  --true-drawing          plotter-true drawing: arcs, edges, fills, curves, pen\n"
    "                          widths, line types, pen colours, labels as placed and\n"
    "                          the page as the plotter draws them\n"
    "  --plotter-true          both: --true-scale --true-drawing (the default)\n"
    "  -r, --recursive         import the plots in folders' subfolders too\n"
    "  -j, --jobs JOBS         imports running at once, 1 or more (default 1)\n"
    "  --hang-limit SECONDS    an importer silent this long in one call has failed;\n"
    "                          above 0 (default 60)\n"
    "  --keep                  keep each job's host folder and transcript\n"
    "  -q, --quiet             show failures only (on standard error)\n"
    "  -v, --verbose           show each host's transcript on standard error\n"
    "Without --classic plt2dxf draws plotter-true; after --classic, --true-scale\n"
    "and --true-drawing turn one of the two on again (options count in order).\n"
    "Short options bundle (-qj4), values follow their option, a short one directly\n"
    "(-oout.dxf), a long one after '=' (--freehand=20); long options may be\n"
    "abbreviated to an unambiguous beginning; -- ends the options.\n"
    "\n"
    "PLOT - reads the plot from standard input (alone, with -o). A FOLDER imports\n"
    "the plot files in it, known by their content, not their name; with -o DIR\n"
    "their outputs mirror the folder's tree. Without PLOT it imports the bundled\n"
    "example. A plot that cannot be read or imported (a file that is not a plot,\n"
    "outputs that would overwrite each other or a plot) is reported and the others\n"
    "go on; a failed import leaves its outputs as they were. Ctrl-C stops the\n"
    "batch and keeps the files already written.\n"
    "Exit status: 0 all imported, 1 a plot could not be read or imported,\n"
    "2 bad usage (nothing imported), 3 a plot gave no entity at all,\n"
    "130 interrupted.\n";
constexpr char version_text[] = "plt2dxf (tarvok) " TARVOK_VERSION "\n";
constexpr char stdin_twice_msg[] = "standard input (-) can be read once only";
constexpr char stdin_alone_msg[] = "standard input (-) is read alone, with -o OUT.dxf or -o -";
constexpr char stdout_alone_msg[] = "-o - writes one drawing only: name one plot";
constexpr char preview_stdout_msg[] = "--preview needs a file or a directory, not standard output";
constexpr char preview_only_output_msg[] =
    "--preview-only writes no drawing: name the picture with --preview, not -o";
constexpr char style_without_preview_msg[] =
    "--preview-size, --background and --monochrome need --preview or --preview-only";
constexpr char usage_error_msg[] = "plt2dxf: %s\n(plt2dxf --help shows the usage)\n";
constexpr char needs_path_msg[] = " needs a path";
constexpr char bad_freehand_msg[] = "--freehand needs an integer percent from 0 to 100";
constexpr char bad_at_msg[] = "--at needs X,Y, two finite numbers";
constexpr char bad_min_length_msg[] = "--min-length needs an integer";
constexpr char bad_jobs_msg[] = "-j needs a positive number of jobs";
constexpr char bad_hang_limit_msg[] = "--hang-limit needs a number of seconds above 0";

// Keys of the options without a short letter.
enum Key {
    key_preview = 256,
    key_preview_only,
    key_preview_size,
    key_background,
    key_monochrome,
    key_freehand,
    key_at,
    key_min_length,
    key_classic,
    key_true_scale,
    key_true_drawing,
    key_plotter_true,
    key_hang_limit,
    key_keep,
    key_version
};

constexpr char short_options[] = "o:j:rqvh";
constexpr option long_options[] = {{"output", required_argument, nullptr, 'o'},
                                   {"preview", required_argument, nullptr, key_preview},
                                   {"preview-only", no_argument, nullptr, key_preview_only},
                                   {"preview-size", required_argument, nullptr, key_preview_size},
                                   {"background", required_argument, nullptr, key_background},
                                   {"monochrome", no_argument, nullptr, key_monochrome},
                                   {"freehand", required_argument, nullptr, key_freehand},
                                   {"at", required_argument, nullptr, key_at},
                                   {"min-length", required_argument, nullptr, key_min_length},
                                   {"classic", no_argument, nullptr, key_classic},
                                   {"true-scale", no_argument, nullptr, key_true_scale},
                                   {"true-drawing", no_argument, nullptr, key_true_drawing},
                                   {"plotter-true", no_argument, nullptr, key_plotter_true},
                                   {"recursive", no_argument, nullptr, 'r'},
                                   {"jobs", required_argument, nullptr, 'j'},
                                   {"hang-limit", required_argument, nullptr, key_hang_limit},
                                   {"keep", no_argument, nullptr, key_keep},
                                   {"quiet", no_argument, nullptr, 'q'},
                                   {"verbose", no_argument, nullptr, 'v'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, key_version},
                                   {nullptr, 0, nullptr, 0}};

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

// Takes one option into o; false with the reason in error. A value is null
// only when it is missing.
bool take_option(int key, const char* v, const std::string& name, Options& o, std::string& error)
{
    auto fail = [&error](const std::string& why) {
        error = why;
        return false;
    };
    int n = 0;
    double s = 0;
    std::pair<double, double> pt;
    switch (key) {
    case 'o':
    case key_preview:
        if (!v) return fail(name + needs_path_msg);
        if (key == key_preview && std::strcmp(v, standard_stream) == 0) return fail(preview_stdout_msg);
        (key == 'o' ? o.output : o.preview) = v;
        break;
    case key_preview_size: {
        auto size = v ? cadhost::preview::parse_size(v) : std::nullopt;
        if (!size) return fail(cadhost::preview::bad_size_msg + std::string(v ? v : ""));
        o.preview_style.size = size;
        break;
    }
    case key_background: {
        auto black = v ? cadhost::preview::parse_background(v) : std::nullopt;
        if (!black) return fail(cadhost::preview::bad_background_msg + std::string(v ? v : ""));
        o.preview_style.black = *black;
        break;
    }
    case key_freehand:
        if (!v || !parse_number(v, n) || n < min_freehand_percent || n > max_freehand_percent)
            return fail(bad_freehand_msg);
        o.freehand_percent = n;
        break;
    case key_at:
        if (!v || !parse_point(v, pt)) return fail(bad_at_msg);
        o.at = pt;
        break;
    case key_min_length:
        if (!v || !parse_number(v, n)) return fail(bad_min_length_msg);
        o.min_length = n;
        break;
    case 'j':
        if (!v || !parse_number(v, n) || n < 1) return fail(bad_jobs_msg);
        o.jobs = n;
        break;
    case key_hang_limit:
        if (!v || !parse_number(v, s) || !(s > 0)) return fail(bad_hang_limit_msg);
        o.hang_limit = s;
        break;
    case key_preview_only: o.preview_only = true; break;
    case key_monochrome: o.preview_style.monochrome = true; break;
    case key_true_scale: o.true_scale = true; break;
    case key_true_drawing: o.true_drawing = true; break;
    case key_plotter_true: o.true_scale = o.true_drawing = true; break;
    case key_classic: o.true_scale = o.true_drawing = false; break;
    case key_keep: o.keep_work = true; break;
    case 'r': o.recursive = true; break;
    case 'q': o.quiet = true; break;
    case 'v': o.verbose = true; break;
    }
    return true;
}

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, bool& help_shown)
{
    Options o;
    help_shown = false;
    bool help = false, version = false;
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, usage_error_msg, why.c_str());
        return std::nullopt;
    };
    auto take = [&](int key, const char* value, const std::string& name, std::string& error) {
        if (key == 'h' || key == key_version) {
            (key == 'h' ? help : version) = true;
            return true;
        }
        return take_option(key, value, name, o, error);
    };
    std::string error;
    if (!cadhost::read_options(argc, argv, short_options, long_options, take, o.plots, error))
        return fail(error);
    if (help || version) {
        std::fputs(help ? usage_text : version_text, stdout);
        help_shown = true;
        return std::nullopt;
    }
    std::size_t from_stdin = std::count(o.plots.begin(), o.plots.end(), standard_stream);
    if (from_stdin > 1) return fail(stdin_twice_msg);
    if (o.preview_only && o.output) return fail(preview_only_output_msg);
    bool style_given = o.preview_style.size || o.preview_style.black || o.preview_style.monochrome;
    if (style_given && !o.preview && !o.preview_only) return fail(style_without_preview_msg);
    // The named output of a plot from standard input: -o, or --preview alone.
    bool named = o.preview_only ? o.preview.has_value() : o.output.has_value();
    if (from_stdin && (o.plots.size() > 1 || !named)) return fail(stdin_alone_msg);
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
