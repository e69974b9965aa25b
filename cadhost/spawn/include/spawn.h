#pragma once

#include <sys/types.h>

namespace cadhost {

// What the child does between the start and the exec. It shares the
// caller's memory until then, so it may only make system calls: no
// allocation, no locks, nothing that throws.
using ChildSetup = void (*)(void* arg);

// Starts PATH with ARGV and ENVP, running SETUP(ARG) in the child first.
// Returns once the child has run exec (or failed to): its pid, or -1 with
// errno set to the reason, the child then reaped. The child starts with the
// caller's signal mask and with every caught signal back at its default.
pid_t spawn(const char* path, char* const argv[], char* const envp[], ChildSetup setup, void* arg);

}  // namespace cadhost
