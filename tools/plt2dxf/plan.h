// Every job of a batch worked out before the first import: where its outputs
// go, which plots cannot be read, and which outputs would collide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace plt2dxf {

// Begins the reason an output cannot be written; its name follows.
inline constexpr char cannot_write[] = "cannot write ";

struct Job {
    std::string plot;  // as the user gave it, or "-"
    std::string dxf;   // where the drawing goes, or "-"; empty for --preview-only
    std::optional<std::string> preview;
    std::string refused;        // why the plot cannot be imported; empty when it can
    std::uintmax_t size = 0;    // of the plot, when known
    bool make_folders = false;  // the outputs' folders mirror a plot folder's and are made when it starts
};

// True when the drawing goes to standard output: "-", or a name of it such
// as /dev/stdout; progress then goes to stderr.
bool drawing_on_stdout(const Options& o);

// A path as a terminal shows it safely: control characters and '\\' in
// C-style escapes (\n, \r, \033, \\), as ls -b does; other bytes as they are.
std::string shown_path(const std::string& path);
// The plot, and an output, as messages name them.
std::string shown_name(const Job& job);
std::string shown_output(const std::string& path);

// The jobs for the options, a folder's plot files among them (its
// subfolders' too with -r), in the order of their names; nullopt after a
// usage error on stderr (outputs that cannot be written where -o or
// --preview say). A plot that cannot be read, a file that holds no plot, and
// plots whose outputs would land in one file or on a plot are jobs with
// their reason in `refused`, so that the others still run.
std::optional<std::vector<Job>> plan_jobs(const Options& o);

}  // namespace plt2dxf
