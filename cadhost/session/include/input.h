// Where the host's input comes from: a script, one line per answer, or the
// terminal. The rest of a line after a space that ends a reply waits here as
// the next input, as at a real host where space acts as Enter. Ctrl-C is
// read as the line "^C"; SIGTERM ends the input.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console.h"

namespace cadhost {

// The line that cancels a prompt or a dialog.
inline constexpr char cancel_line[] = "^C";

class Input {
public:
    // Reads the descriptor fd; interactive when it is a terminal the user types at.
    Input(Console& console, int fd, bool interactive) : console_(console), fd_(fd), interactive_(interactive) {}
    // Shows the prompt and takes the next line; nullopt at the end of input.
    std::optional<std::string> line(const std::string& prompt);
    // Like line(), but the reply ends at the first space; the rest waits.
    std::optional<std::string> word(const std::string& prompt);
    // Makes text the next input line.
    void push(std::string text) { pending_.push_front(std::move(text)); }
    bool interactive() const { return interactive_; }
    // Whether the last line was a Ctrl-C rather than typed.
    bool interrupted() const { return interrupted_; }
    // Whether a signal ended a script before its end.
    bool cut_short() const { return cut_short_; }

private:
    // The next line of the descriptor, or "^C" for Ctrl-C; nullopt at its end.
    std::optional<std::string> read_line();
    // Waits until the descriptor or a signal has something; false at the end.
    bool fill();

    Console& console_;
    int fd_;
    bool interactive_;
    std::deque<std::string> pending_;
    std::string buffer_;  // read but not yet taken
    bool at_end_ = false;  // the descriptor has no more
    bool ended_ = false;   // no more input, whatever the descriptor holds
    bool interrupted_ = false;
    bool typed_ = true;  // the last line came from the descriptor, not from pending_
    bool cut_short_ = false;
};

}  // namespace cadhost
