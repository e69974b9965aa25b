#include "group_scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace cadhost::dxf {
namespace {

constexpr char code_not_a_number[] = "group code is not a number: \"";
constexpr char code_without_value[] = "group code without a value (file cut short?)";
constexpr char bad_number[] = "bad number for group code ";
constexpr char line_too_long[] = "line longer than any DXF line (not a DXF file?)";
constexpr char read_failed[] = "cannot read the file further";
constexpr std::size_t quoted_max = 40;  // bytes of a faulty line shown in a message
constexpr std::size_t block_size = std::size_t{1} << 20;
// Far above the format's longest values; bounds what a file without line
// ends costs.
constexpr std::size_t max_line = std::size_t{1} << 16;

enum class Kind { Text, Real, Integer };

// What a group code's value holds, by the code ranges of the format.
Kind kind_of(int code)
{
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return Kind::Real;
    if ((code >= 60 && code <= 99) || (code >= 160 && code <= 179) || (code >= 270 && code <= 299) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 420 && code <= 429) ||
        (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071))
        return Kind::Integer;
    return Kind::Text;
}

bool parse_real(std::string_view s, double& v)
{
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty() && std::isfinite(v);
}

bool parse_integer(std::string_view s, long& v)
{
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return true;
    // Some programs write integers as reals ("1.0"); accept whole numbers.
    double d = 0;
    if (!parse_real(s, d) || d != std::trunc(d) || std::fabs(d) > 9.2e18) return false;
    v = static_cast<long>(d);
    return true;
}

}  // namespace

std::string quoted(std::string_view s)
{
    std::string out;
    for (char c : s.substr(0, quoted_max)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += u >= 0x20 && u < 0x7F ? c : '?';  // junk stays printable
    }
    return out + (s.size() > quoted_max ? "...\"" : "\"");
}

std::string_view trimmed(std::string_view s)
{
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool GroupScanner::fail(std::size_t line, std::string what)
{
    error_ = "line " + std::to_string(line) + ": " + std::move(what);
    pos_ = data_.size();
    failed_ = true;
    return false;
}

bool GroupScanner::refill(std::size_t at_least)
{
    if (!file_ || at_end_) return false;
    // Earlier blocks stay alive: values read from them may still be in use.
    std::size_t rest = data_.size() - pos_;
    std::size_t size = std::max(block_size, rest + at_least);
    auto block = std::make_unique<char[]>(size);
    std::copy(data_.begin() + static_cast<std::ptrdiff_t>(pos_), data_.end(), block.get());
    std::size_t got = std::fread(block.get() + rest, 1, size - rest, file_);
    if (got < size - rest) {
        at_end_ = true;
        read_failed_ = std::ferror(file_) != 0;
    }
    data_ = std::string_view(block.get(), rest + got);
    pos_ = 0;
    blocks_.push_back(std::move(block));
    return got > 0;
}

void GroupScanner::release()
{
    if (blocks_.size() > 1) blocks_.erase(blocks_.begin(), blocks_.end() - 1);
}

std::string_view GroupScanner::peek(std::size_t n)
{
    while (data_.size() - pos_ < n && refill(n)) {}
    return data_.substr(pos_, n);
}

bool GroupScanner::take_line(std::string_view& line)
{
    if (failed_) return false;
    // Lines are a few bytes long: a plain loop beats a library search here.
    std::size_t end = pos_;
    for (;;) {
        while (end < data_.size() && data_[end] != '\n') ++end;
        if (end < data_.size()) break;
        if (end - pos_ > max_line) return fail(line_ + 1, line_too_long);
        std::size_t scanned = end - pos_;
        if (!refill(block_size)) break;
        end = pos_ + scanned;
    }
    if (read_failed_) return fail(line_ + 1, read_failed);
    if (pos_ >= data_.size()) return false;
    if (end - pos_ > max_line) return fail(line_ + 1, line_too_long);
    line = data_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = std::min(end + 1, data_.size());
    ++line_;
    return true;
}

bool GroupScanner::next(Group& g)
{
    std::string_view code_line;
    if (!take_line(code_line)) return false;
    g.line = line_;
    std::string_view code_text = trimmed(code_line);
    auto [end, ec] = std::from_chars(code_text.data(), code_text.data() + code_text.size(), g.code);
    if (ec != std::errc() || end != code_text.data() + code_text.size() || code_text.empty())
        return fail(g.line, code_not_a_number + quoted(code_line));
    if (!take_line(g.value)) return fail(g.line, code_without_value);
    switch (kind_of(g.code)) {
    case Kind::Real:
        if (!parse_real(g.value, g.real))
            return fail(line_, bad_number + std::to_string(g.code) + ": \"" + quoted(g.value));
        break;
    case Kind::Integer:
        if (!parse_integer(g.value, g.integer))
            return fail(line_, bad_number + std::to_string(g.code) + ": \"" + quoted(g.value));
        break;
    case Kind::Text: break;
    }
    return true;
}

}  // namespace cadhost::dxf
