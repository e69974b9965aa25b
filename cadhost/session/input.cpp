#include "input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "interrupts.h"

namespace cadhost {
namespace {

constexpr char cancelled_msg[] = "*Cancel*\n";
constexpr char no_editing_msg[] = "Line editing is off: %s\n";

}  // namespace

Input::Input(Console& console, int fd, bool interactive)
    : console_(console), fd_(fd), interactive_(interactive)
{
}

Input::~Input() = default;

void Input::enable_editing(const std::string& history_path, EditorHooks hooks)
{
    if (!interactive_) return;
    try {
        editor_ = std::make_unique<LineEditor>(
            history_path, [this](wchar_t& c) { return next_key(c); }, std::move(hooks));
    } catch (const std::runtime_error& e) {
        console_.print(cadhost::fill(no_editing_msg, {e.what()}));
    }
}

void Input::take_typed_ahead()
{
    while (!at_end_) {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0 || !(ready.revents & (POLLIN | POLLHUP))) return;
        char bytes[4096];
        ssize_t got = read(fd_, bytes, sizeof bytes);
        if (got < 0) return;
        if (got == 0)
            at_end_ = true;
        else
            buffer_.append(bytes, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> Input::edited_line(const std::string& prompt, Completion completion)
{
    take_typed_ahead();
    // The editor shows the prompt's last line; what comes before it is printed.
    std::size_t last_line = prompt.rfind('\n') + 1;  // 0 when there is one line
    console_.print(prompt.substr(0, last_line));
    std::string shown = prompt.substr(last_line);
    console_.record(shown);
    std::string text;
    LineEditor::Status status = editor_->read(latin1_to_utf8(shown), completion, text);
    if (status == LineEditor::Status::line) {
        console_.record(text + "\n");
        if (!text.empty()) editor_->remember(text);
        return text;
    }
    if (!interrupted_) return std::nullopt;
    // Ctrl-C drops what was typed ahead.
    buffer_.clear();
    console_.print(std::string(cancel_line) + "\n" + cancelled_msg);
    return std::string(cancel_line);
}

int Input::next_key(wchar_t& c)
{
    for (;;) {
        if (ended_) return 0;
        if (interrupts::terminated()) {
            ended_ = true;
            return -1;
        }
        if (interrupts::take_interrupt()) {
            interrupted_ = true;
            return -1;
        }
        if (!buffer_.empty()) {
            std::size_t len = utf8_length(static_cast<unsigned char>(buffer_[0]));
            if (len <= buffer_.size() || at_end_) {  // else the rest of the character is still coming
                std::string head = buffer_.substr(0, len);
                std::wstring decoded = wide_from_utf8(head);
                c = decoded[0];
                buffer_.erase(0, decoded.size() == 1 ? head.size() : 1);  // a stray byte goes alone
                return 1;
            }
        }
        if (at_end_ || !fill()) {
            ended_ = true;
            return 0;
        }
    }
}

std::optional<std::string> Input::line(const std::string& prompt, Completion completion)
{
    interrupted_ = false;
    typed_ = true;
    if (editor_ && pending_.empty()) return edited_line(prompt, completion);
    console_.print(prompt);
    std::optional<std::string> got = read_line();
    if (!got) {
        if (!interactive_) console_.print("\n");
        return std::nullopt;
    }
    if (interrupted_) {
        // The terminal has echoed the ^C already; a script shows it here.
        if (interactive_)
            console_.record(cancel_line);
        else
            console_.print(cancel_line);
        console_.print(std::string("\n") + cancelled_msg);
        return got;
    }
    if (interactive_ && typed_)
        console_.record(*got + "\n");
    else
        console_.print(*got + "\n");
    return got;
}

std::optional<std::string> Input::word(const std::string& prompt, Completion completion)
{
    std::optional<std::string> text = line(prompt, completion);
    if (!text || interrupted_) return text;
    std::size_t space = text->find(' ');
    if (space != std::string::npos) {
        push(text->substr(space + 1));
        text->resize(space);
    }
    return text;
}

std::optional<std::string> Input::read_line()
{
    for (;;) {
        if (ended_) return std::nullopt;
        if (interrupts::terminated()) {
            ended_ = true;
            cut_short_ = !interactive_;
            return std::nullopt;
        }
        if (interrupts::take_interrupt()) {
            // Ctrl-C drops what was typed ahead; a script stops after it.
            interrupted_ = true;
            pending_.clear();
            if (interactive_) {
                buffer_.clear();
            } else {
                ended_ = true;
                cut_short_ = true;
            }
            return std::string(cancel_line);
        }
        if (!pending_.empty()) {
            std::string text = std::move(pending_.front());
            pending_.pop_front();
            typed_ = false;
            return text;
        }
        std::size_t nl = buffer_.find('\n');
        if (nl != std::string::npos || (at_end_ && !buffer_.empty())) {
            std::string text = buffer_.substr(0, nl);
            buffer_.erase(0, nl == std::string::npos ? std::string::npos : nl + 1);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            return text;
        }
        if (at_end_ || !fill()) {
            ended_ = true;
            return std::nullopt;
        }
    }
}

bool Input::fill()
{
    pollfd fds[2] = {{fd_, POLLIN, 0}, {interrupts::wake_fd(), POLLIN, 0}};
    int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
    if (n < 0) return errno == EINTR;
    if (fds[1].revents) interrupts::drain();
    if (!fds[0].revents) return true;
    char bytes[4096];
    ssize_t got = read(fd_, bytes, sizeof bytes);
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        at_end_ = true;
    else
        buffer_.append(bytes, static_cast<std::size_t>(got));
    return true;
}

}  // namespace cadhost
