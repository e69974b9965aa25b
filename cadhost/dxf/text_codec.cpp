#include "text_codec.h"

#include <cstdint>

namespace cadhost::dxf {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr char unrepresentable = '?';  // a character with no Latin-1 byte

void append_unicode(std::string& out, unsigned char c)
{
    out += "\\U+00";
    out += hex_digits[c >> 4];
    out += hex_digits[c & 15];
}

bool starts_unicode_escape(std::string_view s, std::size_t i)
{
    return i + 2 < s.size() && s[i] == '\\' && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+';
}

// One label byte as it stands in a name: only what would break the file or be
// misread is escaped.
void append_name_byte(std::string& out, std::string_view s, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    bool control = c < 0x20 || c == 0x7F;
    bool c1 = c >= 0x80 && c < 0xA0;  // not the same characters in ANSI_1252
    if (control || c1 || starts_unicode_escape(s, i))
        append_unicode(out, c);
    else
        out += static_cast<char>(c);
}

// Appends `piece` unless it would carry the value past the limit.
bool append_limited(std::string& out, std::string_view piece)
{
    if (out.size() + piece.size() > max_value_length) return false;
    out += piece;
    return true;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads "\U+XXXX" at i; returns the code point or -1.
long unicode_escape_at(std::string_view s, std::size_t i)
{
    if (!starts_unicode_escape(s, i) || i + 7 > s.size()) return -1;
    long v = 0;
    for (std::size_t k = i + 3; k < i + 7; ++k) {
        int h = hex_value(s[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

// Reads one UTF-8 sequence at i (advancing it); malformed bytes stand as they are.
long utf8_at(std::string_view s, std::size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + extra >= s.size()) {
        ++i;
        return c;
    }
    long v = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        v = (v << 6) | (t & 0x3F);
    }
    i += extra + 1;
    return v;
}

void append_code_point(std::string& out, long v)
{
    out += v <= 0xFF ? static_cast<char>(v) : unrepresentable;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The byte a "%%" code at i stands for, with its length; 0 length if none.
std::size_t percent_code_at(std::string_view s, std::size_t i, char& byte)
{
    if (i + 2 >= s.size() || s[i] != '%' || s[i + 1] != '%') return 0;
    switch (s[i + 2]) {
    case '%': byte = '%'; return 3;
    case 'd':
    case 'D': byte = '\xB0'; return 3;
    case 'p':
    case 'P': byte = '\xB1'; return 3;
    case 'c':
    case 'C': byte = '\xD8'; return 3;
    default: break;
    }
    if (i + 4 < s.size() && is_digit(s[i + 2]) && is_digit(s[i + 3]) && is_digit(s[i + 4])) {
        int v = (s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0');
        if (v <= 0xFF) {
            byte = static_cast<char>(v);
            return 5;
        }
    }
    return 0;
}

// One pass over the value, so that what one rule produced is not read again by another.
std::string decode(std::string_view s, bool utf8, bool text_codes)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        long u = unicode_escape_at(s, i);
        if (u >= 0) {
            append_code_point(out, u);
            i += 7;
            continue;
        }
        if (text_codes && s[i] == '^' && i + 1 < s.size()) {
            unsigned char n = static_cast<unsigned char>(s[i + 1]);
            if (n == ' ') {
                out += '^';
                i += 2;
                continue;
            }
            if ((n >= 0x40 && n <= 0x5F) || n == '?') {
                out += static_cast<char>(n == '?' ? 0x7F : n - 0x40);
                i += 2;
                continue;
            }
        }
        char byte = 0;
        std::size_t len = text_codes ? percent_code_at(s, i, byte) : 0;
        if (len > 0) {
            out += byte;
            i += len;
        } else if (utf8) {
            append_code_point(out, utf8_at(s, i));
        } else {
            out += s[i++];
        }
    }
    return out;
}

}  // namespace

std::string encode_name(std::string_view latin1)
{
    std::string out;
    std::string piece;
    for (std::size_t i = 0; i < latin1.size(); ++i) {
        piece.clear();
        append_name_byte(piece, latin1, i);
        if (!append_limited(out, piece)) break;
    }
    return out;
}

std::string encode_text(std::string_view latin1)
{
    std::string out;
    std::string piece;
    std::size_t i = 0;
    while (i < latin1.size()) {
        piece.clear();
        unsigned char c = static_cast<unsigned char>(latin1[i]);
        if (c == '%') {
            std::size_t run = latin1.find_first_not_of('%', i);
            if (run == std::string_view::npos) run = latin1.size();
            run -= i;
            // A lone '%' reads as itself; in a run each one must be "%%%".
            piece = run == 1 ? "%" : "%%%";
            if (!append_limited(out, piece)) break;
            if (run == 1) {
                ++i;
                continue;
            }
            std::size_t k = 1;
            while (k < run && append_limited(out, piece)) ++k;
            if (k < run) break;
            i += run;
            continue;
        }
        if (c == '^') {
            piece = "^ ";
        } else if (c < 0x20) {
            piece = {'^', static_cast<char>(c + 0x40)};
        } else {
            append_name_byte(piece, latin1, i);
        }
        if (!append_limited(out, piece)) break;
        ++i;
    }
    return out;
}

std::string decode_name(std::string_view value, bool utf8) { return decode(value, utf8, false); }

std::string decode_text(std::string_view value, bool utf8) { return decode(value, utf8, true); }

}  // namespace cadhost::dxf
