#include "token_reader.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "ads.h"
#include "typed_input.h"

namespace cadhost {

namespace {

constexpr char missing_value[] = "missing ";
constexpr char not_finite[] = "value is not a finite number: ";
constexpr char wrong_value[] = "expected ";
constexpr char got_value[] = ", got ";
constexpr char trailing_input[] = "unexpected input after the command: ";
constexpr char other_type[] = "a value of type ";

// Shortest form that reads back the same, for messages.
std::string number_text(double v)
{
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "?";
}

void check_finite(const Value& v, double x)
{
    if (!std::isfinite(x)) throw Refusal(not_finite + describe(v));
}

[[noreturn]] void wrong(const char* what, const Value& v)
{
    throw Refusal(std::string(wrong_value) + what + got_value + describe(v));
}

}  // namespace

std::string keyword_of(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == '_' || text[start] == '.')) ++start;
    return folded_name(text.substr(start));
}

std::string describe(const Value& v)
{
    switch (v.type) {
    case RTSTR: return "\"" + v.text + "\"";
    case RTREAL:
    case RTANG: return number_text(v.real);
    case RTSHORT:
    case RTLONG: return std::to_string(v.integer);
    case RTPOINT:
    case RT3DPOINT:
        return "(" + number_text(v.point.x) + "," + number_text(v.point.y) + "," + number_text(v.point.z) +
               ")";
    default: return other_type + std::to_string(v.type);
    }
}

bool TokenReader::take_enter()
{
    if (at_end() || peek().type != RTSTR || !peek().text.empty()) return false;
    ++next_;
    return true;
}

std::string TokenReader::take_keyword()
{
    if (at_end() || peek().type != RTSTR || peek().text.empty() || parse_typed_point(peek().text)) return "";
    return keyword_of(tokens_[next_++].text);
}

const Value& TokenReader::take(const char* what)
{
    if (at_end()) throw Refusal(std::string(missing_value) + what);
    return tokens_[next_++];
}

std::string TokenReader::name(const char* what)
{
    const Value& v = take(what);
    if (v.type == RTSTR) return v.text;
    if (v.type == RTSHORT || v.type == RTLONG) return std::to_string(v.integer);
    wrong(what, v);
}

double TokenReader::number(const char* what)
{
    const Value& v = take(what);
    switch (v.type) {
    case RTREAL:
    case RTANG: check_finite(v, v.real); return v.real;
    case RTSHORT:
    case RTLONG: return v.integer;
    case RTSTR:
        if (std::optional<double> n = parse_typed_number(v.text)) {
            check_finite(v, *n);
            return *n;
        }
        break;
    default: break;
    }
    wrong(what, v);
}

Point TokenReader::point(const char* what)
{
    const Value& v = take(what);
    Point p;
    if (v.type == RTPOINT || v.type == RT3DPOINT) {
        p = v.point;
    } else if (std::optional<Point> typed = v.type == RTSTR ? parse_typed_point(v.text) : std::nullopt) {
        p = *typed;
    } else {
        wrong(what, v);
    }
    check_finite(v, p.x);
    check_finite(v, p.y);
    check_finite(v, p.z);
    return p;
}

void TokenReader::expect_end()
{
    if (!at_end()) throw Refusal(trailing_input + describe(peek()));
}

}  // namespace cadhost
