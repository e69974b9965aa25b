// Line editing on the terminal with libedit: Up/Down through the history,
// which is kept in a file; Tab completes command names or file names; F1
// shows the help.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct editline;
struct historyW;

namespace cadhost {

// What Tab completes at a prompt.
enum class Completion { none, commands, files };

// What the editor asks of the session.
struct EditorHooks {
    std::function<std::vector<std::string>()> command_names;  // every name typed at "Command: "
    std::function<void()> help;                               // F1: shows the commands
};

class LineEditor {
public:
    // The next key: 1 with a character, 0 at the end of input, -1 when the
    // reading was stopped (Ctrl-C, a signal).
    using KeySource = std::function<int(wchar_t&)>;
    // Edits lines from keys, with the history in history_path (read now,
    // written after every line). Throws std::runtime_error when libedit
    // cannot be loaded.
    LineEditor(std::string history_path, KeySource keys, EditorHooks hooks);
    ~LineEditor();
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;

    enum class Status { line, end, stopped };
    // Shows the prompt (UTF-8, one line) and edits a line until Enter; with
    // Status::line the text holds it (UTF-8, without the line end).
    Status read(const std::string& prompt, Completion completion, std::string& text);
    // Adds a line to the history and writes the history file.
    void remember(const std::string& text);

private:
    static int next_key(editline* el, wchar_t* c);
    static wchar_t* prompt_text(editline* el);
    static unsigned char complete(editline* el, int key);
    static unsigned char show_help(editline* el, int key);
    static LineEditor& of(editline* el);
    unsigned char complete_line();

    std::string history_path_;
    KeySource keys_;
    EditorHooks hooks_;
    editline* el_ = nullptr;
    historyW* history_ = nullptr;
    std::wstring prompt_;
    Completion completion_ = Completion::none;
    int last_key_ = 1;  // what keys_ returned last
};

// How many bytes the UTF-8 character that begins with lead takes (1 for a stray byte).
std::size_t utf8_length(unsigned char lead);
// Between the terminal's UTF-8 and the editor's wide characters; a stray
// byte stands for itself.
std::wstring wide_from_utf8(const std::string& utf8);
std::string utf8_from_wide(const std::wstring& wide);

// The candidates that complete a word, and the longest text all of them
// begin with (case-insensitively for command names).
struct Completions {
    std::vector<std::string> candidates;  // sorted
    std::string common;
};
// Command names that begin with the word, in any case.
Completions complete_command(const std::string& word, const std::vector<std::string>& names);
// Files and folders (with a "/") that begin with the path; relative paths
// start in the current folder.
Completions complete_file(const std::string& path);

}  // namespace cadhost
