// What a batch tells its user: a line per file, or one live progress line on
// a terminal; failures one line each on standard error; the summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace plt2dxf {

// Where a batch stands, for the live line.
struct Progress {
    std::size_t done = 0, files = 0;
    long entities = 0;
    double seconds = 0;
    std::uintmax_t bytes_done = 0, bytes_all = 0;  // of the plots, those being read counted as far as read
    std::string current;                           // the plot being read, if any
    std::optional<int> current_percent;
    bool current_saving = false;  // its drawing is being saved
};

// The time left at the pace so far, bounded so that it never grows by more
// than the time that passed since the last estimate.
class RestEstimate {
public:
    std::optional<double> next(const Progress& p);

private:
    std::optional<double> last_;
    double last_at_ = 0;
};

// The live line's text: files done of all, entities, elapsed time, the
// estimated rest, and how far the current plot is read (or that it is saved).
std::string progress_text(const Progress& p, std::optional<double> rest);

class Report {
public:
    // Progress goes to stdout, or to stderr when stdout carries the drawing;
    // the live line only where that stream is a terminal. Quiet, only
    // problems and diagnostics are shown.
    Report(bool drawing_on_stdout, bool quiet);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    bool live() const { return live_; }
    // A file's result line; on a terminal it goes above the live line.
    void file_line(const std::string& line);
    // These take the live line away until the next status().
    // A failure or warning: one line on stderr.
    void problem(const std::string& line);
    // Lines that stay on the progress stream (kept folders, the summary).
    void note(const std::string& text);
    // Text that stays on stderr (transcripts).
    void diagnostic(const std::string& text);
    // Draws the live line anew (nothing when not live).
    void status(const std::string& text);

private:
    void clear_status();

    std::FILE* out_;
    bool quiet_;
    bool live_;
    std::string shown_;  // the live line now on the terminal, if any
};

}  // namespace plt2dxf
