// The front end of the terminal and of scripts: prompts on the command line,
// replies from the next input line, dialogs as text forms.
#pragma once

#include "console.h"
#include "frontend.h"
#include "input.h"

namespace cadhost {

class ConsoleFrontend : public Frontend {
public:
    ConsoleFrontend(Console& console, Input& input) : console_(console), input_(input) {}

    void print(std::string_view latin1) override;
    void alert(const std::string& latin1) override;
    int ask_string(const std::string& prompt, bool cronly, std::string& reply) override;
    int ask_int(const std::string& prompt, int& value) override;
    int ask_point(const std::string& prompt, Point& point) override;
    int ask_file(const std::string& title, const std::string& preset, const std::string& extension,
                 std::string& path) override;
    int run_dialog(dcl::Dialog& dialog, int handle, dcl::DialogIO& io) override;

private:
    Console& console_;
    Input& input_;
};

}  // namespace cadhost
