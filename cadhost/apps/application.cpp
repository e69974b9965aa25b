#include "application.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "spawn.h"

extern char** environ;

namespace cadhost {
namespace {

constexpr double startup_seconds = 5;  // time to call ads_init
constexpr double finish_seconds = 2;   // time to end after the quit notice

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool starts_with(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The applications not yet reaped. Once the host adopts what they leave,
// every other child it has was left behind by one of them.
std::set<pid_t>& applications()
{
    static std::set<pid_t> pids;
    return pids;
}

bool adopting = false;  // see adopt_leftovers()

// The host's children that are no application: processes adopted from an
// application that ended, also those that made sessions of their own.
std::vector<pid_t> strays()
{
    std::vector<pid_t> found;
    std::error_code ec;
    namespace fs = std::filesystem;
    for (fs::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) {
        std::ifstream children(it->path() / "children");
        for (pid_t pid; children >> pid;)
            if (!applications().count(pid)) found.push_back(pid);
    }
    return found;
}

// Ends every stray; those they leave in turn are adopted as they die.
void end_strays()
{
    if (!adopting) return;
    for (std::vector<pid_t> left = strays(); !left.empty(); left = strays())
        for (pid_t pid : left) {
            ::kill(pid, SIGKILL);
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        }
}

// What the child does before its exec: it dies with the host, and it
// inherits no descriptor but the standard three and its channel, whatever
// the host has open (script, transcript, autoload list, other channels).
struct ChildStart {
    pid_t host;
    int channel_fd;
};

void prepare_child(void* arg)
{
    const ChildStart& start = *static_cast<const ChildStart*>(arg);
    setpgid(0, 0);  // a group of its own, ended whole with it
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != start.host) _exit(127);  // the host died before the line above
    if (syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
        for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
    fcntl(start.channel_fd, F_SETFD, 0);
    signal(SIGINT, SIG_IGN);  // Ctrl-C at the terminal is the host's: it cancels input there
}

}  // namespace

void Application::adopt_leftovers() { adopting = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

Application::Application(std::string path, std::string name, std::unique_ptr<channel::Channel> ch, pid_t pid,
                         std::optional<double> timeout)
    : path_(std::move(path)), name_(std::move(name)), ch_(std::move(ch)), pid_(pid), timeout_(timeout),
      answer_(nullptr, 0)
{
}

std::unique_ptr<Application> Application::start(const std::string& native_path, const std::string& name,
                                                const std::vector<std::string>& environment,
                                                std::optional<double> timeout_seconds)
{
    std::string error;
    std::unique_ptr<channel::Channel> ch = channel::Channel::create(error);
    if (!ch) throw std::runtime_error(error);

    std::vector<std::string> env;
    const std::string fd_key = std::string(channel::fd_env) + "=";
    const std::string pid_key = std::string(channel::host_pid_env) + "=";
    for (char** e = environ; *e; ++e)
        if (!starts_with(*e, fd_key) && !starts_with(*e, pid_key)) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    env.push_back(fd_key + std::to_string(ch->fd()));
    env.push_back(pid_key + std::to_string(getpid()));
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = native_path;
    char* argv[] = {arg0.data(), nullptr};

    std::fflush(nullptr);
    ChildStart start{getpid(), ch->fd()};
    pid_t pid = spawn(arg0.c_str(), argv, envp.data(), prepare_child, &start);
    if (pid < 0) throw std::runtime_error(std::strerror(errno));
    setpgid(pid, pid);  // also here, so that the group exists before any end
    applications().insert(pid);
    return std::unique_ptr<Application>(
        new Application(native_path, name, std::move(ch), pid, timeout_seconds));
}

Application::~Application()
{
    if (running_) kill_now();
}

bool Application::reaped()
{
    if (!running_) return true;
    siginfo_t info{};
    if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid_) return false;
    end_group();
    return true;
}

void Application::kill_now()
{
    if (running_) end_group();
}

void Application::end_group()
{
    // before the reaping, while its pid names no other group
    if (::kill(-pid_, SIGKILL) != 0) ::kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {}
    running_ = false;
    applications().erase(pid_);
    end_strays();
}

void Application::lost(EndReason reason)
{
    kill_now();
    throw ApplicationEnded(reason, name_);
}

void Application::wait_for_turn(CallServer& server)
{
    if (ch_->spin(channel::host_side)) return;  // the usual case, without making the watch
    std::optional<Clock::time_point> since;     // taken at the first timeout: no clock on the fast path
    EndReason reason = EndReason::exited;
    bool ok = ch_->sleep(channel::host_side, [&] {
        if (!since) since = Clock::now();
        if (reaped()) {
            if (!ch_->connected()) reason = EndReason::not_ads;
            return false;
        }
        if (!ch_->connected() && seconds_since(*since) > startup_seconds) {
            reason = EndReason::not_ads;
            return false;
        }
        if (timeout_ && seconds_since(*since) > *timeout_) {
            reason = EndReason::hung;
            return false;
        }
        if (server.stop_waiting()) {
            reason = EndReason::stopped;
            return false;
        }
        return true;
    });
    if (ok) return;
    kill_now();
    serve_batch(server);  // the calls it completed before it was lost still count
    lost(reason);
}

void Application::serve_batch(CallServer& server)
{
    const std::size_t n = ch_->batch_length(area_);
    if (n == 0) return;
    struct Batched {  // back to real answers, also by exception
        bool& flag;
        ~Batched() { flag = false; }
    } batched{batched_};
    batched_ = true;
    channel::Reader batch(ch_->batch(area_), n);
    for (;;) {
        std::string_view call = batch.bytes();
        if (!batch.ok()) break;  // the end, or a malformed length: the rest is not trusted
        channel::Reader in(reinterpret_cast<const unsigned char*>(call.data()), call.size());
        std::uint32_t op = in.u32();
        if (!in.ok() || !channel::batched(op)) break;
        server.serve(*this, op, in);
    }
    ch_->set_batch_length(area_, 0);
}

channel::Writer& Application::answer()
{
    if (batched_)
        answer_ = channel::Writer(discarded_, sizeof discarded_);
    else
        answer_ = channel::Writer(ch_->buffer(), channel::buffer_size);
    answer_.u32(channel::msg_answer);
    return answer_;
}

std::uint32_t Application::serve_until_reply(CallServer& server, channel::Reader& last)
{
    for (;;) {
        wait_for_turn(server);
        serve_batch(server);  // made before the message, so served before it
        channel::Reader in(ch_->buffer(), ch_->length());
        std::uint32_t kind = in.u32();
        if (kind ==
            channel::msg_batch) {  // only the area to serve; the application fills the other meanwhile
            area_ = (area_ + 1) % channel::batch_areas;
            ch_->send(answer().size(), channel::app_side);
            continue;
        }
        std::uint32_t op = kind == channel::msg_call ? in.u32() : channel::op_count;
        if (kind == channel::msg_reply || op == channel::op_action_done) {
            last = in;
            return kind == channel::msg_reply ? kind : op;
        }
        answer_ = channel::Writer(nullptr, 0);
        if (kind == channel::msg_call && in.ok()) server.serve(*this, op, in);
        if (answer_.size() == 0 || !answer_.ok()) {  // malformed call or oversized answer
            answer().i32(RTERROR);
        }
        ch_->send(answer_.size(), channel::app_side);
    }
}

int Application::request(int code, int funcode, CallServer& server)
{
    channel::Writer out(ch_->buffer(), channel::buffer_size);
    out.u32(channel::msg_request);
    out.i32(code);
    out.i32(funcode);
    ch_->send(out.size(), channel::app_side);
    channel::Reader last(nullptr, 0);
    if (serve_until_reply(server, last) != channel::msg_reply)
        lost(EndReason::exited);  // done outside an action
    int status = last.i32();
    return last.ok() ? status : RSERR;
}

void Application::run_action(int handle, const std::string& key, const std::string& value, int reason,
                             CallServer& server)
{
    channel::Writer out(ch_->buffer(), channel::buffer_size);
    out.u32(channel::msg_action);
    out.i32(handle);
    out.bytes(key);
    out.bytes(value);
    out.i32(reason);
    ch_->send(out.size(), channel::app_side);
    channel::Reader last(nullptr, 0);
    if (serve_until_reply(server, last) != channel::op_action_done)
        lost(EndReason::exited);  // replied mid-action
}

void Application::finish()
{
    if (reaped()) return;  // its pid may name another process by now
    // The process descriptor becomes readable the moment the process ends,
    // so the host does not sleep in steps past its end.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int n;
        do n = poll(&ended, 1, static_cast<int>(finish_seconds * 1000));
        while (n < 0 && errno == EINTR);
        close(pidfd);
    } else {  // a kernel without process descriptors
        const Clock::time_point since = Clock::now();
        while (!reaped() && seconds_since(since) < finish_seconds)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!reaped()) kill_now();
}

}  // namespace cadhost
