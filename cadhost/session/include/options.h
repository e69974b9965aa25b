// The host's command line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cadhost {

struct Options {
    std::optional<std::string> open, script, save, preview, dump, summary, cwd, transcript;
    std::vector<std::string> load;
    std::vector<std::pair<char, std::string>> drives;  // letter, directory
    std::vector<std::string> support;
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> refuse_defun;
    std::optional<double> app_timeout;
    bool r2000 = false;
    // --save-into, --preview-into: written into the existing files
    bool save_into = false, preview_into = false;
    bool help = false;
    bool version = false;
};

// Parses argv; false with the reason in error for a bad option.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

extern const char* const usage_text;

}  // namespace cadhost
