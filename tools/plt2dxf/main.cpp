// plt2dxf: imports plot files into DXF drawings through the CAD host and the
// installed importer, several at a time if asked.
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "job.h"
#include "leftovers.h"
#include "options.h"
#include "plan.h"
#include "report.h"
#include "signals.h"

namespace fs = std::filesystem;
using namespace plt2dxf;

namespace {

enum ExitCode { exit_ok = 0, exit_failed = 1, exit_usage = 2, exit_empty = 3, exit_interrupted = 130 };

// How often the live line is drawn anew.
constexpr int live_interval_ms = 200;
constexpr char no_example_msg[] = "plt2dxf: no plot file named and the bundled example is missing\n";
constexpr char failed_fmt[] = "plt2dxf: [%zu/%zu] %s: FAILED: %s%s";
constexpr char empty_fmt[] = "plt2dxf: [%zu/%zu] %s: WARNING: no entity imported (%s)%s";
constexpr char done_fmt[] = "[%zu/%zu] %s -> %s: %ld entities%s";
constexpr char outputs_separator[] = ", ";
constexpr char kept_fmt[] = "    host folder kept: %s\n";
constexpr char transcript_fmt[] = "plt2dxf: %s: the host's session:\n%s\n";
constexpr char summary_fmt[] = "%zu file%s, %ld entities, %.2f s%s%s\n";
constexpr char failed_part_fmt[] = ", %zu failed";
constexpr char empty_part_fmt[] = ", %zu without entities";
constexpr char example_fmt[] = "DXF: %s\nPNG: %s\n";
constexpr char out_of_memory_msg[] = "plt2dxf: out of memory\n";
constexpr char interrupted_fmt[] = "plt2dxf: interrupted: %zu of %zu files done, the others not written";

template <typename... Args>
std::string format(const char* fmt, Args... args)
{
    int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string s(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(s.data(), s.size() + 1, fmt, args...);
    return s;
}

// The files a job writes, as its line names them.
std::string outputs_of(const Job& j)
{
    std::string shown = j.dxf.empty() ? std::string() : shown_output(j.dxf);
    if (j.preview) shown += (shown.empty() ? "" : outputs_separator) + *j.preview;
    return shown;
}

struct Tally {
    std::size_t done = 0, failed = 0, empty = 0;  // done counts the failed ones too
    long entities = 0;                            // of the drawings written
    std::uintmax_t bytes_done = 0;
};

// Counts and reports a job that ended, or could not start.
void record(Report& report, Tally& t, std::size_t files, const Job& j, const JobResult& r)
{
    ++t.done;
    if (r.ok) t.entities += r.entities;  // a failed import's drawing was not written
    t.bytes_done += j.size;
    std::string plot = shown_name(j);
    if (!r.ok) {
        ++t.failed;
        report.problem(format(failed_fmt, t.done, files, plot.c_str(), r.message.c_str(), r.omitted.c_str()));
    } else if (r.entities == 0) {
        ++t.empty;
        report.problem(
            format(empty_fmt, t.done, files, plot.c_str(), outputs_of(j).c_str(), r.omitted.c_str()));
    } else {
        report.file_line(format(done_fmt, t.done, files, plot.c_str(), outputs_of(j).c_str(), r.entities,
                                r.omitted.c_str()));
    }
}

Progress progress_of(const Tally& t, std::size_t files, std::uintmax_t bytes_all, double seconds,
                     std::vector<std::unique_ptr<RunningJob>>& running)
{
    Progress p;
    p.done = t.done;
    p.files = files;
    p.entities = t.entities;
    p.seconds = seconds;
    p.bytes_all = bytes_all;
    p.bytes_done = t.bytes_done;
    for (const auto& job : running) {
        RunningJob::Stand stand = job->stand();
        p.bytes_done += stand.read;
        if (p.current.empty() && job->plot_size() > 0) {
            p.current = shown_name(job->job());
            p.current_percent = static_cast<int>(stand.read * 100 / job->plot_size());
            p.current_saving = stand.saving;
        }
    }
    return p;
}

// Ends the running hosts, waits for them and removes their folders.
void stop_all(std::vector<std::unique_ptr<RunningJob>>& running)
{
    for (auto& job : running) job->stop();
    for (auto& job : running) {
        int status = 0;
        if (job->pid() > 0)
            while (waitpid(job->pid(), &status, 0) < 0 && errno == EINTR) {}
    }
    running.clear();
}

// The whole batch from the command line; the exit status.
int run(int argc, char** argv)
{
    bool help = false;
    std::optional<Options> parsed = parse_options(argc, argv, help);
    if (!parsed) return help ? exit_ok : exit_usage;
    Options o = *parsed;

    std::optional<Installation> inst = find_installation();
    if (!inst) return exit_failed;
    bool example = o.plots.empty();
    if (example) {
        std::error_code ec;
        if (!fs::exists(inst->example, ec)) {
            std::fputs(no_example_msg, stderr);
            return exit_usage;
        }
        fs::create_directories(inst->example_out, ec);
        o.plots = {inst->example};
        o.output = (fs::path(inst->example_out) / "example.dxf").string();
        o.preview = (fs::path(inst->example_out) / "example.png").string();
    }
    std::optional<std::vector<Job>> planned = plan_jobs(o);
    if (!planned) return exit_usage;
    const std::vector<Job>& jobs = *planned;

    // What killed runs left in the folders this one uses goes first.
    std::set<std::string> folders = {temp_folder()};
    for (const Job& j : jobs)
        for (const std::string* out : {&j.dxf, j.preview ? &*j.preview : nullptr})
            if (out && *out != standard_stream) folders.insert(fs::path(*out).parent_path().string());
    for (const std::string& folder : folders) remove_leftovers(folder);

    signals::install();
    Report report(drawing_on_stdout(o), o.quiet);
    auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    std::vector<std::unique_ptr<RunningJob>> running;  // in the order they started
    std::size_t next = 0;
    std::uintmax_t bytes_all = 0;
    for (const Job& j : jobs) bytes_all += j.size;
    Tally t;
    RestEstimate rest;
    // Starts jobs while slots are free. Before ended jobs are delivered, it
    // stops at a refused plot and holds a job that did not start, so that
    // the plots' lines come in the order they would without the head start.
    auto start_more = [&](std::vector<std::unique_ptr<RunningJob>>* held) {
        while (next < jobs.size() && running.size() < static_cast<std::size_t>(o.jobs) &&
               !signals::stop_requested()) {
            const Job& j = jobs[next];
            if (!j.refused.empty()) {
                if (held) return;
                ++next;
                record(report, t, jobs.size(), j, JobResult{false, 0, j.refused, {}});
                continue;
            }
            ++next;
            auto job = std::make_unique<RunningJob>(*inst, o, j);
            bytes_all += job->plot_size() - j.size;  // a plot from standard input is measured once read
            if (job->pid() > 0)
                running.push_back(std::move(job));
            else if (held)
                held->push_back(std::move(job));
            else if (!signals::stop_requested())
                record(report, t, jobs.size(), job->job(), job->finish(0));
        }
    };
    while (t.done < jobs.size() && !signals::stop_requested()) {
        start_more(nullptr);
        if (running.empty()) continue;
        signals::wait(report.live() ? live_interval_ms : -1);
        std::vector<std::pair<std::unique_ptr<RunningJob>, int>> ended;
        int status = 0;
        pid_t pid;
        while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
            auto it = std::find_if(running.begin(), running.end(),
                                   [&](const auto& job) { return job->pid() == pid; });
            if (it == running.end()) continue;
            ended.emplace_back(std::move(*it), status);
            running.erase(it);
        }
        // The next hosts start before the ended jobs are delivered, and work meanwhile.
        std::vector<std::unique_ptr<RunningJob>> not_started;
        start_more(&not_started);
        for (auto& [job, end_status] : ended) {
            record(report, t, jobs.size(), job->job(), job->finish(end_status));
            if (o.verbose)
                report.diagnostic(
                    format(transcript_fmt, shown_name(job->job()).c_str(), job->transcript().c_str()));
            if (o.keep_work) report.note(format(kept_fmt, shown_path(job->keep()).c_str()));
        }
        for (auto& job : not_started)
            if (!signals::stop_requested()) record(report, t, jobs.size(), job->job(), job->finish(0));
        if (t.done < jobs.size()) {
            Progress p = progress_of(t, jobs.size(), bytes_all, elapsed(), running);
            report.status(progress_text(p, rest.next(p)));
        }
    }
    if (signals::stop_requested()) {
        stop_all(running);
        report.problem(format(interrupted_fmt, t.done - t.failed, jobs.size()));
        return exit_interrupted;
    }
    report.note(format(summary_fmt, jobs.size(), jobs.size() == 1 ? "" : "s", t.entities, elapsed(),
                       t.failed ? format(failed_part_fmt, t.failed).c_str() : "",
                       t.empty ? format(empty_part_fmt, t.empty).c_str() : ""));
    if (example && !t.failed) report.note(format(example_fmt, jobs[0].dxf.c_str(), jobs[0].preview->c_str()));
    if (t.failed) return exit_failed;
    return t.empty ? exit_empty : exit_ok;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {  // the jobs' folders and files are removed on the way out
        std::fputs(out_of_memory_msg, stderr);
        return exit_failed;
    }
}
