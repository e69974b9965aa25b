#include "dialog_run.h"

#include <cstdio>

namespace cadhost::dcl {
namespace {

constexpr char prompt[] = "Dialog> ";
constexpr char help_text[] =
    "Type KEY to press a button or click a toggle or radio button, KEY=VALUE to enter a value, "
    "accept, cancel, or ^C.\n";
constexpr char no_tile_text[] = "Dialog \"%s\" has no tile \"%s\".\n";
constexpr char unreadable_text[] =
    "Dialog \"%s\": cannot read \"%s\"; type KEY, KEY=VALUE, accept or cancel.\n";
constexpr char needs_value_text[] = "Tile \"%s\" takes a value: type %s=VALUE.\n";
constexpr char fixed_text[] = "Tile \"%s\" cannot be changed.\n";
constexpr char on_off_text[] = "Tile \"%s\" takes 0 or 1.\n";
constexpr char title_text[] = "Dialog \"%s\"%s%s\n";

constexpr int dlg_cancel = 0;
constexpr int dlg_ok = 1;
constexpr int reason_selected = 1;

template <typename... Args>
std::string format(const char* fmt, const Args&... args)
{
    int n = std::snprintf(nullptr, 0, fmt, args.c_str()...);
    std::string out(static_cast<std::size_t>(n), '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, args.c_str()...);
    return out;
}

std::string trimmed(const std::string& s)
{
    const char* space = " \t\r\n";
    std::size_t b = s.find_first_not_of(space);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

bool takes_value(const std::string& type)
{
    return type == "edit_box" || type == "slider" || type == "list_box" || type == "popup_list";
}

bool shows_value(const Field& f) { return !f.key.empty() && f.type != "button" && f.type != "image_button"; }

std::string type_shown(const Field& f)
{
    if (f.type == "slider")
        return "slider " + std::to_string(f.min_value) + ".." + std::to_string(f.max_value);
    std::string t = f.type;
    for (char& c : t) {
        if (c == '_') c = ' ';
    }
    return t;
}

// One input line's effect on the running dialog.
class Session {
public:
    Session(Dialog& dialog, int handle, DialogIO& io) : d_(dialog), handle_(handle), io_(io) {}

    int run()
    {
        io_.print(format_form(d_));
        if (io_.interactive()) io_.print(help_text);
        while (!end_) {
            std::optional<std::string> line = io_.next_line(prompt);
            if (!line) return dlg_cancel;  // nobody left to answer: never wait
            handle(trimmed(*line));
            if (!end_ && changed_ && io_.interactive()) io_.print(format_form(d_));
        }
        return status_;
    }

private:
    void handle(const std::string& line)
    {
        changed_ = false;
        if (line == "^C") return finish(dlg_cancel);
        if (line == "?") return io_.print(help_text);
        if (line.empty()) {
            if (Field* ok = d_.role_button(false); ok != nullptr && ok->is_default) press(*ok, dlg_ok);
            return;
        }
        std::size_t eq = line.find('=');
        std::string key = trimmed(line.substr(0, eq));
        if (key.empty() || key.find_first_of(" \t") != std::string::npos)
            return io_.print(format(unreadable_text, d_.name(), line));
        if (eq != std::string::npos) return enter(key, line.substr(eq + 1));
        if (key == "accept" || key == "cancel") {
            bool cancel = key == "cancel";
            if (Field* f = d_.role_button(cancel)) return press(*f, cancel ? dlg_cancel : dlg_ok);
        }
        if (Field* f = d_.find(key)) return press(*f, -1);
        io_.print(format(no_tile_text, d_.name(), key));
    }

    // A bare KEY: press a button, click a toggle, select a radio button.
    void press(Field& f, int role)
    {
        if (f.type == "button" || f.type == "image_button") {
            if (f.has_action) return act(f);
            if (role < 0 && (f.key == "accept" || f.is_default))
                role = dlg_ok;
            else if (role < 0 && (f.key == "cancel" || f.is_cancel))
                role = dlg_cancel;
            if (role >= 0) finish(role);
            return;
        }
        if (f.type == "toggle") return change(f, f.value == "1" ? "0" : "1");
        if (f.type == "radio_button") return change(f, "1");
        if (takes_value(f.type)) return io_.print(format(needs_value_text, f.key, f.key));
        io_.print(format(fixed_text, f.key));
    }

    // KEY=VALUE: type into an edit box, move a slider, set a toggle or radio button.
    void enter(const std::string& key, const std::string& value)
    {
        Field* f = d_.find(key);
        if (f == nullptr) return io_.print(format(no_tile_text, d_.name(), key));
        if (f->type == "toggle" || f->type == "radio_button") {
            if (value != "0" && value != "1") return io_.print(format(on_off_text, key));
            return change(*f, value);
        }
        if (!takes_value(f->type)) return io_.print(format(fixed_text, key));
        change(*f, value);
    }

    void change(Field& f, const std::string& value)
    {
        d_.set_value(f.key, value);
        changed_ = true;
        if (f.has_action) act(f);
    }

    void act(Field& f)
    {
        // Copies: the action may change the dialog's tiles while it runs.
        std::string key = f.key;
        std::string value = f.value;
        io_.run_action(handle_, key, value, reason_selected);
        changed_ = true;
        if (d_.done_status) finish(*d_.done_status);
    }

    void finish(int status)
    {
        status_ = status;
        end_ = true;
    }

    Dialog& d_;
    int handle_;
    DialogIO& io_;
    bool end_ = false;
    bool changed_ = false;
    int status_ = dlg_cancel;
};

}  // namespace

std::string format_form(const Dialog& dialog)
{
    const std::string& title = dialog.title();
    std::string out = format(title_text, dialog.name(), std::string(title.empty() ? "" : ": "), title);
    for (const Field& f : dialog.fields()) {
        std::string line = format("  %-10s %-18s %s", f.key, type_shown(f), f.label);
        if (shows_value(f)) line += (f.label.empty() ? "= \"" : " = \"") + f.value + "\"";
        out += line + "\n";
    }
    return out;
}

int run_dialog(Dialog& dialog, int handle, DialogIO& io) { return Session(dialog, handle, io).run(); }

}  // namespace cadhost::dcl
