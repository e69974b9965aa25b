// One import: a host process in a working folder of its own, on the prepared
// host folder, driven by a script as a user would drive the import command.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "file_replacement.h"
#include "options.h"
#include "plan.h"

namespace plt2dxf {

// Where the host, the importer and the prepared host folder are: in the
// build tree, or in an installed tree.
struct Installation {
    std::string cadhost;      // the host program
    std::string host_dir;     // the folder the installer prepared (APPLOAD.DFS, TARVOK.CFG, menu)
    std::string host_drive;   // "LETTER=DIR": the drive the host folder's paths name
    std::string example;      // the bundled example plot
    std::string example_out;  // where the example's results go
};

// Finds the installation from this program's own place, so that a moved
// tree still works; nullopt after a message.
std::optional<Installation> find_installation();

struct JobResult {
    bool ok = false;
    long entities = 0;
    std::string message;  // the host's alert or error text, or why the job failed
    std::string omitted;  // "; not carried out: EA 45, ..." with the options' hint, or empty
};

class RunningJob {
public:
    // Prepares the job's folder, script and drawing file and starts the
    // host; a plot from standard input is read into the folder first.
    RunningJob(const Installation& inst, const Options& opts, Job job);
    // Removes the job's folder unless it is kept.
    ~RunningJob();
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    // The host's process id; -1 when it could not be started (finish() says why).
    pid_t pid() const { return pid_; }
    const Job& job() const { return job_; }
    // The plot's size.
    std::uintmax_t plot_size() const { return job_.size; }
    // Where the import stands: how far the importer has read the plot (the
    // furthest it has been, never less), and whether the host has begun to
    // save, once the importer has let go of the plot or an output is being
    // written.
    struct Stand {
        std::uintmax_t read = 0;
        bool saving = false;
    };
    Stand stand();
    // Ends the host and its application at once: nothing of theirs is kept.
    void stop();
    // Reads what the host left once its process has ended with this status,
    // and when the import worked puts the drawing and preview in their places;
    // a failed import leaves them as they were.
    JobResult finish(int wait_status);
    // The host's transcript and messages, for --verbose.
    std::string transcript() const;
    // Keeps the job's folder (for --keep) and says where it is.
    std::string keep();

private:
    // Copies the plot from standard input into the job's folder; empty or why not.
    std::string read_standard_input();
    void start_host(const Installation& inst, const Options& opts);
    // Where the host writes the drawing and the preview: the files beside
    // the outputs, or in the job's folder for those copied there.
    std::string drawing_file() const;
    std::string preview_file() const;

    Job job_;
    std::string work_;
    pid_t pid_ = -1;
    bool keep_ = false;
    std::string start_error_;
    // The files beside the outputs that the host writes into, renamed over
    // them when the import worked; null where an output is copied there.
    std::unique_ptr<host::FileReplacement> drawing_, preview_;
    dev_t plot_dev_ = 0;  // the file the importer reads, to find its descriptor
    ino_t plot_ino_ = 0;
    Stand stand_;
    bool plot_opened_ = false;
};

}  // namespace plt2dxf
