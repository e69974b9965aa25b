// What the user sees: the command line on the terminal and the transcript
// file. Texts arrive as Latin-1 bytes and are shown as UTF-8.
#pragma once

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace host {
class FileReplacement;
}

namespace cadhost {

// The pattern with each "%s" replaced by the next of args, in order.
std::string fill(const char* pattern, std::initializer_list<std::string_view> args);

// Latin-1 bytes as UTF-8.
std::string latin1_to_utf8(std::string_view latin1);

class Console {
public:
    explicit Console(std::ostream& out);
    // Without finish_transcript() an older transcript file stays as it was.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Records everything from now on for the file, which the one writer puts
    // in place at finish_transcript(); false with errno when it cannot be written.
    bool open_transcript(const std::string& path);
    // Puts the transcript in place at the session's end: 0, or the errno
    // value of why it could not be written completely.
    int finish_transcript();
    // Shows text on the command line and records it.
    void print(std::string_view latin1);
    // Records what the user typed at the terminal (the terminal shows it already).
    void record(std::string_view latin1);

private:
    void to_transcript(const std::string& utf8);

    std::ostream& out_;
    std::unique_ptr<host::FileReplacement> transcript_;
};

}  // namespace cadhost
