#include "interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace cadhost::interrupts {
namespace {

volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t term = 0;
int wake[2] = {-1, -1};

void on_signal(int sig)
{
    int saved = errno;
    if (sig == SIGINT)
        interrupted = 1;
    else
        term = 1;
    char byte = 0;
    ssize_t ignored = write(wake[1], &byte, 1);  // a full pipe wakes the reader already
    (void)ignored;
    errno = saved;
}

}  // namespace

void install()
{
    if (wake[0] >= 0) return;
    // A file grown past the size limit (the channel too) is a failed write
    // with its reason, not the end of the session.
    signal(SIGXFSZ, SIG_IGN);
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return;  // no pipe: the signals keep their default
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);  // a closed terminal ends the session as SIGTERM does
}

int wake_fd() { return wake[0]; }

bool take_interrupt()
{
    if (!interrupted) return false;
    interrupted = 0;
    return true;
}

bool terminated() { return term != 0; }

bool pending() { return interrupted != 0 || term != 0; }

void drain()
{
    char bytes[64];
    while (wake[0] >= 0 && read(wake[0], bytes, sizeof bytes) > 0) {}
}

}  // namespace cadhost::interrupts
