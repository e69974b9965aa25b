#include "console.h"

#include <cerrno>

#include "file_replacement.h"

namespace cadhost {

std::string fill(const char* pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto arg = args.begin();
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && arg != args.end()) {
            out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

std::string latin1_to_utf8(std::string_view latin1)
{
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

Console::Console(std::ostream& out) : out_(out) {}

Console::~Console() = default;

bool Console::open_transcript(const std::string& path)
{
    transcript_ = std::make_unique<host::FileReplacement>(path);
    errno = transcript_->error();
    return errno == 0;
}

int Console::finish_transcript() { return transcript_ ? transcript_->commit() : 0; }

void Console::to_transcript(const std::string& utf8)
{
    if (transcript_) transcript_->write(utf8.data(), utf8.size());  // a failure is kept for the end
}

void Console::print(std::string_view latin1)
{
    std::string text = latin1_to_utf8(latin1);
    out_ << text << std::flush;
    to_transcript(text);
}

void Console::record(std::string_view latin1) { to_transcript(latin1_to_utf8(latin1)); }

}  // namespace cadhost
