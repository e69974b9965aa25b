// Where the host's input comes from: a script, one line per answer, or the
// terminal, where lines are edited (line_editor.h). The rest of a line after
// a space that ends a reply waits here as the next input, as at a real host
// where space acts as Enter. Ctrl-C is read as the line "^C"; SIGTERM ends
// the input.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "console.h"
#include "line_editor.h"

namespace cadhost {

// The line that cancels a prompt or a dialog.
inline constexpr char cancel_line[] = "^C";

class Input {
public:
    // Reads the descriptor fd; interactive when it is a terminal the user types at.
    Input(Console& console, int fd, bool interactive);
    ~Input();
    // On the terminal: lines are edited from now on, with the history in
    // history_path; without libedit the lines are read as they come.
    void enable_editing(const std::string& history_path, EditorHooks hooks);
    // Shows the prompt and takes the next line; nullopt at the end of input.
    // Tab completes what completion says, where lines are edited.
    std::optional<std::string> line(const std::string& prompt, Completion completion = Completion::none);
    // Like line(), but the reply ends at the first space; the rest waits.
    std::optional<std::string> word(const std::string& prompt, Completion completion = Completion::none);
    // Makes text the next input line.
    void push(std::string text) { pending_.push_front(std::move(text)); }
    bool interactive() const { return interactive_; }
    // Whether the last line was a Ctrl-C rather than typed.
    bool interrupted() const { return interrupted_; }
    // Whether a signal ended a script before its end.
    bool cut_short() const { return cut_short_; }
    // Whether the last line came from the input itself, not from the rest of
    // an earlier line or a menu macro.
    bool typed() const { return typed_; }

private:
    // What was typed while a command ran, as the terminal's line discipline
    // hands it over (whole lines; Ctrl-D as the end of input), read before
    // the editor takes the terminal out of that mode, which would turn a
    // Ctrl-D into a NUL character.
    void take_typed_ahead();
    // line() through the line editor.
    std::optional<std::string> edited_line(const std::string& prompt, Completion completion);
    // The next character for the line editor (see LineEditor::KeySource).
    int next_key(wchar_t& c);
    // The next line of the descriptor, or "^C" for Ctrl-C; nullopt at its end.
    std::optional<std::string> read_line();
    // Waits until the descriptor or a signal has something; false at the end.
    bool fill();

    Console& console_;
    int fd_;
    bool interactive_;
    std::unique_ptr<LineEditor> editor_;  // on the terminal, when libedit is there
    std::deque<std::string> pending_;
    std::string buffer_;   // read but not yet taken
    bool at_end_ = false;  // the descriptor has no more
    bool ended_ = false;   // no more input, whatever the descriptor holds
    bool interrupted_ = false;
    bool typed_ = true;  // the last line came from the descriptor, not from pending_
    bool cut_short_ = false;
};

}  // namespace cadhost
