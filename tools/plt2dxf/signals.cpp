#include "signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace plt2dxf::signals {
namespace {

// A byte per signal into this pipe, so that a wait cannot miss one that came
// just before it began.
int wake_pipe[2] = {-1, -1};
volatile std::sig_atomic_t stop_signal = 0;

void on_signal(int sig)
{
    int saved = errno;
    if (sig != SIGCHLD) stop_signal = sig;
    [[maybe_unused]] ssize_t n = write(wake_pipe[1], "", 1);
    errno = saved;
}

}  // namespace

void install()
{
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &sa, nullptr);
    // A stop breaks off a blocking read, such as of a plot typed at the
    // terminal; a terminal that closes stops the batch as Ctrl-C does.
    sa.sa_flags = 0;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A file grown past the size limit is a failed write (EFBIG) with its
    // message, for the hosts too, which keep the signal ignored.
    std::signal(SIGXFSZ, SIG_IGN);
}

void reset_for_child()
{
    for (int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void wait(int timeout_ms)
{
    if (stop_signal) return;
    pollfd p = {wake_pipe[0], POLLIN, 0};
    // without the pipe, look again every tenth of a second
    if (poll(&p, 1, wake_pipe[0] < 0 ? 100 : timeout_ms) > 0) {
        char drain[64];
        while (read(wake_pipe[0], drain, sizeof drain) > 0) {}
    }
}

int stop_requested() { return stop_signal; }

}  // namespace plt2dxf::signals
