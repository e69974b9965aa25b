// What the user sees: the command line on the terminal and the transcript
// file. Texts arrive as Latin-1 bytes and are shown as UTF-8.
#pragma once

#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace cadhost {

// The pattern with each "%s" replaced by the next of args, in order.
std::string fill(const char* pattern, std::initializer_list<std::string_view> args);

// Latin-1 bytes as UTF-8.
std::string latin1_to_utf8(std::string_view latin1);

class Console {
public:
    explicit Console(std::ostream& out) : out_(out) {}
    // Records everything from now on into the file; false when it cannot be written.
    bool open_transcript(const std::string& path);
    // Shows text on the command line and records it.
    void print(std::string_view latin1);
    // Records what the user typed at the terminal (the terminal shows it already).
    void record(std::string_view latin1);
    // false when the transcript could not be written completely.
    bool transcript_ok() const { return !transcript_.is_open() || transcript_.good(); }

private:
    std::ostream& out_;
    std::ofstream transcript_;
};

}  // namespace cadhost
