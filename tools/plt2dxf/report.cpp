#include "report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace plt2dxf {
namespace {

constexpr char erase_line[] = "\r\033[K";
constexpr char files_fmt[] = "%zu/%zu files, %ld entities, %s";
constexpr char left_fmt[] = ", about %s left";
constexpr char current_fmt[] = "; %s %d%%";
constexpr char saving_fmt[] = "; %s saving";
constexpr std::size_t default_width = 80;

std::string clock_text(double seconds)
{
    long s = static_cast<long>(seconds + 0.5);
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

std::size_t terminal_width(std::FILE* f)
{
    winsize ws = {};
    if (ioctl(fileno(f), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return default_width;
}

// Cut to the terminal's width less one, so that it never wraps, at a UTF-8
// character's start.
std::string fitted(const std::string& text, std::size_t width)
{
    std::size_t columns = 0, i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++columns >= width) break;
    }
    return text.substr(0, i);
}

}  // namespace

std::optional<double> RestEstimate::next(const Progress& p)
{
    // The rest at the pace so far, by bytes read and by files done, whichever
    // is longer (many small plots cost more than their bytes say); none in the
    // first second, when the pace means little.
    double rest = -1;
    if (p.seconds >= 1 && p.bytes_done > 0 && p.bytes_done < p.bytes_all)
        rest =
            p.seconds * static_cast<double>(p.bytes_all - p.bytes_done) / static_cast<double>(p.bytes_done);
    if (p.seconds >= 1 && p.done > 0 && p.done < p.files)
        rest =
            std::max(rest, p.seconds * static_cast<double>(p.files - p.done) / static_cast<double>(p.done));
    double passed = p.seconds - last_at_;
    if (last_) {
        // without a pace (the last plot read, being saved) the last estimate runs down
        rest = rest < 0 ? std::max(0.0, *last_ - passed) : std::min(rest, *last_ + passed);
    }
    if (rest < 0) return std::nullopt;
    last_ = rest;
    last_at_ = p.seconds;
    return rest;
}

std::string progress_text(const Progress& p, std::optional<double> rest)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, files_fmt, p.done, p.files, p.entities, clock_text(p.seconds).c_str());
    std::string s = buf;
    if (rest) {
        std::snprintf(buf, sizeof buf, left_fmt, clock_text(*rest).c_str());
        s += buf;
    }
    if (!p.current.empty() && p.current_saving) {
        std::snprintf(buf, sizeof buf, saving_fmt, p.current.c_str());
        s += buf;
    } else if (!p.current.empty() && p.current_percent) {
        std::snprintf(buf, sizeof buf, current_fmt, p.current.c_str(), *p.current_percent);
        s += buf;
    }
    return s;
}

Report::Report(bool drawing_on_stdout, bool quiet)
    : out_(drawing_on_stdout ? stderr : stdout), quiet_(quiet), live_(!quiet && isatty(fileno(out_)) == 1)
{
}

Report::~Report() { clear_status(); }

void Report::clear_status()
{
    if (shown_.empty()) return;
    std::fputs(erase_line, out_);
    std::fflush(out_);
    shown_.clear();
}

void Report::file_line(const std::string& line)
{
    if (quiet_) return;
    clear_status();  // on a terminal the line goes above the live one, drawn again next
    std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
}

void Report::problem(const std::string& line)
{
    clear_status();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void Report::note(const std::string& text)
{
    if (quiet_) return;
    clear_status();
    std::fputs(text.c_str(), out_);
    std::fflush(out_);
}

void Report::diagnostic(const std::string& text)
{
    clear_status();
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void Report::status(const std::string& text)
{
    if (!live_ || text.empty()) return;
    shown_ = fitted(text, terminal_width(out_));
    std::fprintf(out_, "%s%s", erase_line, shown_.c_str());
    std::fflush(out_);
}

}  // namespace plt2dxf
