#include "spawn.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace cadhost {
namespace {

struct Start {
    const char* path;
    char* const* argv;
    char* const* envp;
    ChildSetup setup;
    void* arg;
    sigset_t mask;  // the caller's
    int error;      // set by a child whose exec failed
};

int child_main(void* p)
{
    Start& s = *static_cast<Start*>(p);
    // A handler of the caller's would run on memory the caller still uses.
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction sa;
        if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN) {
            sa.sa_handler = SIG_DFL;
            sa.sa_flags = 0;
            sigaction(sig, &sa, nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &s.mask, nullptr);
    if (s.setup) s.setup(s.arg);
    execve(s.path, s.argv, s.envp);
    s.error = errno;
    _exit(127);
}

}  // namespace

pid_t spawn(const char* path, char* const argv[], char* const envp[], ChildSetup setup, void* arg)
{
    // The child runs on a stack of its own while the caller waits for its
    // exec: the page tables are not copied, which a fork of a large process pays for.
    alignas(16) char stack[64 * 1024];
    Start s{path, argv, envp, setup, arg, {}, 0};
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &s.mask);
    pid_t pid = clone(child_main, stack + sizeof stack, CLONE_VM | CLONE_VFORK | SIGCHLD, &s);
    int error = pid < 0 ? errno : s.error;
    pthread_sigmask(SIG_SETMASK, &s.mask, nullptr);
    if (pid > 0 && error != 0) {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
        pid = -1;
    }
    if (pid < 0) errno = error;
    return pid;
}

}  // namespace cadhost
