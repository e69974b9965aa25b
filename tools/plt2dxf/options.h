// The command line of plt2dxf.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "preview_format.h"

namespace plt2dxf {

// How standard input and standard output are named in place of a file.
constexpr char standard_stream[] = "-";

// The deviation percents the options dialog's slider takes.
constexpr int min_freehand_percent = 0;
constexpr int max_freehand_percent = 100;

struct Options {
    std::optional<std::string> output;      // -o: a file, "-", or a directory for batches
    std::optional<std::string> preview;     // --preview: likewise, but never "-"
    bool preview_only = false;              // --preview-only: the picture, no drawing
    cadhost::preview::Style preview_style;  // --preview-size, --background, --monochrome
    std::optional<int> freehand_percent;
    std::optional<std::pair<double, double>> at;
    std::optional<int> min_length;
    // Plotter-true by default, as its users want what the plotter drew;
    // --classic turns both off for the import command's own defaults.
    bool true_scale = true;    // --true-scale: the plot's IP, IR and SC honoured
    bool true_drawing = true;  // --true-drawing: every figure the plot draws
    int jobs = 1;
    double hang_limit = 60;  // seconds the host waits for one call of the importer
    bool keep_work = false;  // --keep: leave the job folders for inspection
    bool verbose = false;    // --verbose: show each host's transcript
    bool quiet = false;      // --quiet: failures only, on stderr
    bool recursive = false;  // --recursive: folders' subfolders too
    std::vector<std::string> plots;
};

// Parses argv; returns nullopt after printing the reason to stderr, or the
// help or the version to stdout with help_shown set.
std::optional<Options> parse_options(int argc, char** argv, bool& help_shown);

// A number as the host reads it back to the same double: the shortest exact form.
std::string exact_number(double v);

}  // namespace plt2dxf
