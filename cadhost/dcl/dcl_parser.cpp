#include "dcl_parser.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace cadhost::dcl {
namespace {

// Deeper nesting than this is no dialog anyone writes; refusing it keeps the
// recursive parser off the end of the stack.
constexpr int max_nesting = 100;

constexpr char unexpected_char_msg[] = "unexpected character ";
constexpr char printable_byte[] = "'%c'";
constexpr char other_byte[] = "byte 0x%02X";
constexpr char comment_open_msg[] = "comment not closed";
constexpr char string_open_at_line_end_msg[] = "string not closed before the end of the line";
constexpr char string_open_at_file_end_msg[] = "string not closed before the end of the file";
constexpr char name_wanted_msg[] = "expected a tile name, found ";
constexpr char colon_wanted_msg[] = "expected ':' after \"";
constexpr char tile_msg[] = "tile \"";
constexpr char defined_twice_msg[] = "\" is defined twice";
constexpr char type_wanted_msg[] = "expected a tile type after ':'";
constexpr char brace_wanted_msg[] = "expected '{' after \"";
constexpr char brace_missing_msg[] = "missing '}' for the tile opened on line ";
constexpr char body_item_wanted_msg[] = "expected an attribute, a tile or '}', found ";
constexpr char value_wanted_msg[] = "expected a value for \"";
constexpr char semicolon_wanted_msg[] = "expected ';' after attribute";
constexpr char assignment_wanted_msg[] = "expected '=' or ';' after \"";
constexpr char file_end_shown[] = "the end of the file";
constexpr char string_shown[] = "a string";
constexpr char quote[] = "\"";

enum class Kind { name, number, string, punct, end };

struct Token {
    Kind kind = Kind::end;
    std::string text;
    int line = 1;
};

struct ParseError : std::runtime_error {
    ParseError(int at_line, const std::string& what) : std::runtime_error(what), line(at_line) {}
    int line;
};

std::string describe_byte(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    char buf[32];
    if (u >= 0x21 && u < 0x7F)
        std::snprintf(buf, sizeof buf, printable_byte, c);
    else
        std::snprintf(buf, sizeof buf, other_byte, u);
    return buf;
}

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token next()
    {
        skip_space_and_comments();
        Token t;
        t.line = line_;
        if (pos_ >= text_.size()) return t;
        char c = text_[pos_];
        if (is_name_start(c)) {
            std::size_t start = pos_;
            while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
            t.kind = Kind::name;
            t.text = std::string(text_.substr(start, pos_ - start));
        } else if (is_digit(c) || ((c == '-' || c == '+' || c == '.') && pos_ + 1 < text_.size() &&
                                   (is_digit(text_[pos_ + 1]) || text_[pos_ + 1] == '.'))) {
            t.kind = Kind::number;
            t.text = read_number();
        } else if (c == '"') {
            t.kind = Kind::string;
            t.text = read_string();
        } else if (c == ':' || c == '{' || c == '}' || c == '=' || c == ';') {
            t.kind = Kind::punct;
            t.text = std::string(1, c);
            ++pos_;
        } else {
            throw ParseError(line_, unexpected_char_msg + describe_byte(c));
        }
        return t;
    }

private:
    void skip_space_and_comments()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (text_.compare(pos_, 2, "/*") == 0) {
                int opened = line_;
                pos_ += 2;
                while (pos_ < text_.size() && text_.compare(pos_, 2, "*/") != 0) {
                    if (text_[pos_] == '\n') ++line_;
                    ++pos_;
                }
                if (pos_ >= text_.size()) throw ParseError(opened, comment_open_msg);
                pos_ += 2;
            } else {
                return;
            }
        }
    }

    std::string read_number()
    {
        std::size_t start = pos_;
        if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
        while (pos_ < text_.size() && (is_digit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            std::size_t exp = pos_ + 1;
            if (exp < text_.size() && (text_[exp] == '-' || text_[exp] == '+')) ++exp;
            if (exp < text_.size() && is_digit(text_[exp])) {
                pos_ = exp;
                while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
            }
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string read_string()
    {
        ++pos_;  // opening quote
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c == '\n') throw ParseError(line_, string_open_at_line_end_msg);
            if (c == '\\' && pos_ < text_.size()) {
                char e = text_[pos_];
                if (e == '"' || e == '\\') {
                    out += e;
                    ++pos_;
                    continue;
                }
                if (e == 'n' || e == 't') {
                    out += e == 'n' ? '\n' : '\t';
                    ++pos_;
                    continue;
                }
            }
            out += c;
        }
        if (pos_ >= text_.size()) throw ParseError(line_, string_open_at_file_end_msg);
        ++pos_;  // closing quote
        return out;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    explicit Parser(std::string_view text) : lexer_(text) { advance(); }

    void parse_file(DefinitionMap& defs)
    {
        while (tok_.kind != Kind::end) {
            if (tok_.kind != Kind::name) fail_here(name_wanted_msg + shown(tok_));
            Definition def;
            def.name = tok_.text;
            def.line = tok_.line;
            advance();
            if (!is_punct(":")) fail_after(colon_wanted_msg + def.name + quote);
            advance();
            parse_typed_body(def, 0);
            skip_optional_semicolon();
            if (defs.count(def.name) != 0)
                throw ParseError(def.line, tile_msg + def.name + defined_twice_msg);
            std::string name = def.name;
            defs.emplace(std::move(name), std::move(def));
        }
    }

private:
    // After ':': the type name and the braced body.
    void parse_typed_body(Definition& def, int depth)
    {
        if (tok_.kind != Kind::name) fail_after(type_wanted_msg);
        def.type = tok_.text;
        if (def.line == 0) def.line = tok_.line;
        advance();
        if (!is_punct("{")) fail_after(brace_wanted_msg + def.type + quote);
        int opened = tok_.line;
        advance();
        parse_body(def, depth + 1, opened);
    }

    void parse_body(Definition& def, int depth, int opened)
    {
        if (depth > max_nesting) fail_here(nested_too_deeply_msg);
        for (;;) {
            if (tok_.kind == Kind::end) fail_here(brace_missing_msg + std::to_string(opened));
            if (is_punct("}")) {
                advance();
                return;
            }
            if (is_punct(":")) {
                Definition child;
                advance();
                parse_typed_body(child, depth);
                skip_optional_semicolon();
                def.children.push_back(std::move(child));
                continue;
            }
            if (tok_.kind != Kind::name) fail_here(body_item_wanted_msg + shown(tok_));
            Token name = tok_;
            advance();
            if (is_punct(";")) {
                Definition ref;
                ref.type = name.text;
                ref.line = name.line;
                def.children.push_back(std::move(ref));
                advance();
            } else if (is_punct("=")) {
                advance();
                if (tok_.kind != Kind::name && tok_.kind != Kind::number && tok_.kind != Kind::string)
                    fail_after(value_wanted_msg + name.text + quote);
                def.attrs.emplace_back(name.text, tok_.text);
                advance();
                if (!is_punct(";")) fail_after(semicolon_wanted_msg);
                advance();
            } else {
                fail_after(assignment_wanted_msg + name.text + quote);
            }
        }
    }

    void skip_optional_semicolon()
    {
        if (is_punct(";")) advance();
    }

    bool is_punct(const char* p) const { return tok_.kind == Kind::punct && tok_.text == p; }

    void advance()
    {
        prev_line_ = tok_.line;
        tok_ = lexer_.next();
    }

    static std::string shown(const Token& t)
    {
        if (t.kind == Kind::end) return file_end_shown;
        if (t.kind == Kind::string) return string_shown;
        return quote + t.text + quote;
    }

    // The problem lies at the current token.
    [[noreturn]] void fail_here(const std::string& what) const { throw ParseError(tok_.line, what); }
    // Something is missing after the last token read: report that token's line.
    [[noreturn]] void fail_after(const std::string& what) const { throw ParseError(prev_line_, what); }

    Lexer lexer_;
    Token tok_;
    int prev_line_ = 1;
};

}  // namespace

bool parse_dcl(std::string_view text, const std::string& file_label, DefinitionMap& defs, std::string& error)
{
    try {
        DefinitionMap parsed;
        Parser(text).parse_file(parsed);
        defs = std::move(parsed);
        return true;
    } catch (const ParseError& e) {
        error = file_label + ":" + std::to_string(e.line) + ": " + e.what();
        return false;
    }
}

}  // namespace cadhost::dcl
