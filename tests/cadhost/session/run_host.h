// Runs the host program on a script in a fresh directory and collects what
// the user saw.
#pragma once

#include <string>
#include <vector>

struct HostRun {
    int exit_code = -1;
    std::string transcript;
    std::string dump;    // the --dump listing
    std::string dir;     // where it ran
    std::string errors;  // what it wrote on stderr
};

// Runs cadhost with args, the script lines, a transcript and a dump; a
// non-zero address_space bounds the host's memory (bytes).
HostRun run_host(const std::vector<std::string>& args, const std::vector<std::string>& script,
                 unsigned long address_space = 0);

// A fresh scratch directory, removed when the test process ends.
std::string scratch_dir();

// The number of times needle occurs in text.
int count(const std::string& text, const std::string& needle);
