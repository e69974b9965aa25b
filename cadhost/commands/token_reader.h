// Reads a host command's tokens one by one, as the host's prompts take them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands.h"

namespace cadhost {

// Ends a command; the message says what was wrong (without the command name).
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The token as a person would read it in a message.
std::string describe(const Value& v);

class TokenReader {
public:
    // Reads the tokens after tokens[0], the command name.
    explicit TokenReader(const std::vector<Value>& tokens) : tokens_(tokens) {}

    // No token is left.
    bool at_end() const { return next_ >= tokens_.size(); }
    // Takes an Enter ("") if it comes next.
    bool take_enter();
    // The next token without taking it; at_end() must be false.
    const Value& peek() const { return tokens_[next_]; }
    // Takes the next option word when the next token is text that is not a
    // point; "" when it is something else (then nothing is taken).
    std::string take_keyword();

    // Each takes the next token as the prompt wants it, or refuses;
    // what names the value in the message.
    std::string name(const char* what);
    double number(const char* what);
    Point point(const char* what);

    // Refuses when anything follows the command's last token.
    void expect_end();

    // A problem the command steps over, as a real host would after its
    // message (an invalid colour leaves the layer's colour as it was).
    void note(const std::string& text) { notes_ += notes_.empty() ? text : "; " + text; }
    const std::string& notes() const { return notes_; }

private:
    const Value& take(const char* what);

    const std::vector<Value>& tokens_;
    std::string notes_;
    std::size_t next_ = 1;  // tokens_[0] is the command name
};

}  // namespace cadhost
