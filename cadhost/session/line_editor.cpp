#include "line_editor.h"

#include <histedit.h>
#include <langinfo.h>

#include <algorithm>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "edit_library.h"

namespace cadhost {
namespace {

constexpr int history_size = 500;
// Wide: libedit keeps these names as given (it would copy narrow ones and never free them).
constexpr wchar_t complete_name[] = L"cadhost-complete";
constexpr wchar_t complete_what[] = L"Complete the command or file name";
constexpr wchar_t help_name[] = L"cadhost-help";
constexpr wchar_t help_what[] = L"Show the commands";
// F1 as xterm, VT220 / rxvt and the Linux console send it.
constexpr const wchar_t* f1_keys[] = {L"\\eOP", L"\\e[11~", L"\\e[[A"};
constexpr char candidates_separator[] = "  ";

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool starts_with_folded(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (ascii_upper(text[i]) != ascii_upper(prefix[i])) return false;
    return true;
}

// The longest text that every candidate begins with; folded: letters match in any case.
std::string common_prefix(const std::vector<std::string>& candidates, bool folded)
{
    if (candidates.empty()) return {};
    std::string common = candidates.front();
    for (const std::string& c : candidates) {
        std::size_t n = 0;
        while (n < common.size() && n < c.size() &&
               (folded ? ascii_upper(common[n]) == ascii_upper(c[n]) : common[n] == c[n]))
            ++n;
        common.resize(n);
    }
    return common;
}

// Shows the text in the case the user began to type it: lower case after lower-case letters.
std::string in_typed_case(std::string text, const std::string& typed)
{
    bool lower = std::any_of(typed.begin(), typed.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
                 std::none_of(typed.begin(), typed.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (lower)
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return text;
}

// Wide characters show as the terminal's characters only in a UTF-8 locale.
void use_terminal_locale()
{
    if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C");
}

}  // namespace

std::size_t utf8_length(unsigned char lead)
{
    return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
}

std::wstring wide_from_utf8(const std::string& utf8)
{
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        std::size_t len = utf8_length(b);
        wchar_t c = len == 1 ? b : static_cast<wchar_t>(b & (0x7F >> len));
        bool valid = i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            unsigned char cont = static_cast<unsigned char>(utf8[i + k]);
            valid = (cont >> 6) == 2;
            c = static_cast<wchar_t>((c << 6) | (cont & 0x3F));
        }
        if (!valid) {
            len = 1;
            c = b;
        }
        out += c;
        i += len;
    }
    return out;
}

std::string utf8_from_wide(const std::wstring& wide)
{
    std::string out;
    for (wchar_t w : wide) {
        auto c = static_cast<std::uint32_t>(w);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Completions complete_command(const std::string& word, const std::vector<std::string>& names)
{
    Completions out;
    for (const std::string& name : names)
        if (starts_with_folded(name, word)) out.candidates.push_back(in_typed_case(name, word));
    std::sort(out.candidates.begin(), out.candidates.end());
    out.candidates.erase(std::unique(out.candidates.begin(), out.candidates.end()), out.candidates.end());
    out.common = common_prefix(out.candidates, true);
    return out;
}

Completions complete_file(const std::string& path)
{
    namespace fs = std::filesystem;
    Completions out;
    std::size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = path.substr(dir.size());
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, base.size(), base) != 0 || (name[0] == '.' && base.empty())) continue;
        std::error_code type_ec;
        out.candidates.push_back(dir + name + (it->is_directory(type_ec) ? "/" : ""));
    }
    std::sort(out.candidates.begin(), out.candidates.end());
    out.common = common_prefix(out.candidates, false);
    return out;
}

LineEditor::LineEditor(std::string history_path, KeySource keys, EditorHooks hooks)
    : history_path_(std::move(history_path)), keys_(std::move(keys)), hooks_(std::move(hooks))
{
    const EditLibrary& lib = edit_library();
    use_terminal_locale();
    el_ = lib.el_init("cadhost", stdin, stdout, stderr);
    history_ = lib.history_winit();
    HistEventW event;
    lib.history_w(history_, &event, H_SETSIZE, history_size);
    lib.history_w(history_, &event, H_SETUNIQUE, 1);
    lib.history_w(history_, &event, H_LOAD, history_path_.c_str());  // none yet: an empty history
    lib.el_set(el_, EL_EDITOR, "emacs");
    lib.el_set(el_, EL_CLIENTDATA, this);
    lib.el_set(el_, EL_GETCFN, &LineEditor::next_key);
    lib.el_wset(el_, EL_PROMPT, &LineEditor::prompt_text);
    lib.el_wset(el_, EL_HIST, lib.history_w, history_);
    lib.el_wset(el_, EL_ADDFN, complete_name, complete_what, &LineEditor::complete);
    lib.el_wset(el_, EL_BIND, L"^I", complete_name, nullptr);
    lib.el_wset(el_, EL_ADDFN, help_name, help_what, &LineEditor::show_help);
    for (const wchar_t* key : f1_keys) lib.el_wset(el_, EL_BIND, key, help_name, nullptr);
}

LineEditor::~LineEditor()
{
    const EditLibrary& lib = edit_library();
    lib.el_end(el_);
    lib.history_wend(history_);
}

LineEditor& LineEditor::of(editline* el)
{
    void* self = nullptr;
    edit_library().el_get(el, EL_CLIENTDATA, &self);
    return *static_cast<LineEditor*>(self);
}

int LineEditor::next_key(editline* el, wchar_t* c)
{
    LineEditor& self = of(el);
    self.last_key_ = self.keys_(*c);
    return self.last_key_;
}

wchar_t* LineEditor::prompt_text(editline* el) { return of(el).prompt_.data(); }

unsigned char LineEditor::complete(editline* el, int) { return of(el).complete_line(); }

unsigned char LineEditor::show_help(editline* el, int)
{
    LineEditor& self = of(el);
    if (!self.hooks_.help) return CC_NORM;
    std::fputs("\n", stdout);
    self.hooks_.help();
    return CC_REDISPLAY;
}

unsigned char LineEditor::complete_line()
{
    const EditLibrary& lib = edit_library();
    const LineInfoW* line = lib.el_wline(el_);
    std::string typed = utf8_from_wide(std::wstring(line->buffer, line->cursor));
    Completions found;
    if (completion_ == Completion::commands && hooks_.command_names)
        found = complete_command(typed, hooks_.command_names());
    else if (completion_ == Completion::files)
        found = complete_file(typed);
    if (found.candidates.empty()) return CC_REFRESH_BEEP;
    std::string completed = found.candidates.size() == 1 && found.candidates[0].back() != '/'
                                ? found.candidates[0]
                                : found.common;
    if (completed.size() > typed.size() || completed != typed) {
        lib.el_deletestr(el_, static_cast<int>(line->cursor - line->buffer));
        lib.el_winsertstr(el_, wide_from_utf8(completed).c_str());
        return CC_REFRESH;
    }
    // Nothing more to add: the choices, under the line.
    std::string list;
    for (const std::string& c : found.candidates) list += (list.empty() ? "" : candidates_separator) + c;
    std::fputs(("\n" + list + "\n").c_str(), stdout);
    return CC_REDISPLAY;
}

LineEditor::Status LineEditor::read(const std::string& prompt, Completion completion, std::string& text)
{
    prompt_ = wide_from_utf8(prompt);
    completion_ = completion;
    last_key_ = 1;
    // The terminal goes raw before the prompt shows: a Ctrl-D typed at the
    // prompt must not meet the line mode, whose end-of-input mark the raw
    // mode would turn into a NUL character.
    const EditLibrary& lib = edit_library();
    lib.el_set(el_, EL_PREP_TERM, 1);
    int count = 0;
    const wchar_t* got = lib.el_wgets(el_, &count);
    if (!got || count <= 0) return last_key_ < 0 ? Status::stopped : Status::end;
    std::wstring wide(got, static_cast<std::size_t>(count));
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) wide.pop_back();
    text = utf8_from_wide(wide);
    return Status::line;
}

void LineEditor::remember(const std::string& text)
{
    const EditLibrary& lib = edit_library();
    HistEventW event;
    lib.history_w(history_, &event, H_ENTER, wide_from_utf8(text).c_str());
    lib.history_w(history_, &event, H_SAVE,
                  history_path_.c_str());  // a folder not writable keeps it in memory
}

}  // namespace cadhost
