// The host's own commands, typed at "Command: ".
#include <filesystem>

#include "app_server.h"
#include "dxf.h"
#include "paths.h"
#include "preview.h"
#include "session.h"

namespace cadhost {
namespace {

constexpr char new_value_prompt[] = "Enter new value for %s <%s>: ";
constexpr char variable_prompt[] = "Enter variable name: ";
constexpr char load_prompt[] = "Application to load: ";
constexpr char unload_prompt[] = "Application to unload: ";
constexpr char open_prompt[] = "Drawing to open: ";
constexpr char save_prompt[] = "Save drawing as: ";
constexpr char menu_prompt[] = "Menu file: ";
constexpr char pick_prompt[] = "Menu item: ";
constexpr char invalid_value_msg[] = "Invalid value for %s.\n";
constexpr char unknown_variable_msg[] = "Unknown variable name \"%s\".\n";
constexpr char not_loaded_msg[] = "Application %s is not loaded\n";
constexpr char open_failed_msg[] = "Cannot open drawing: %s\n";
constexpr char skipped_msg[] = "Skipped entities: %s\n";
constexpr char save_failed_msg[] = "Cannot save drawing: %s\n";
constexpr char saved_msg[] = "Drawing saved as %s\n";
constexpr char no_menu_msg[] = "No menu is loaded\n";
constexpr char no_item_msg[] = "No menu item \"%s\"\n";
constexpr char menu_item_line[] = "[%s]%s\n";
constexpr char host_commands_title[] = "Host commands:\n";
constexpr char app_commands_title[] = "Commands of the loaded applications:\n";
constexpr char help_line[] = "  %s %s\n";
constexpr char variables_what[] = "system variables: typed as a command, show and set the value";
constexpr char app_command_what[] = "(application %s)";
constexpr std::size_t help_name_width = 18;

// A reply that names something: not the end of input, empty or a cancel.
bool answered(const std::optional<std::string>& reply)
{
    return reply && !reply->empty() && *reply != cancel_line;
}

// The name column of HELP's lines.
std::string padded(std::string names)
{
    if (names.size() < help_name_width) names.resize(help_name_width, ' ');
    return names;
}

}  // namespace

struct Session::Builtin {
    const char* name;
    const char* alias;  // nullptr when none
    const char* what;   // the line HELP shows
    void (Session::*run)();
};

const std::vector<Session::Builtin>& Session::builtins()
{
    static const std::vector<Builtin> table{
        {"SETVAR", nullptr, "show or set a system variable (a variable's name alone does the same)",
         &Session::setvar_command},
        {"XLOAD", "APPLOAD", "load an application", &Session::xload_command},
        {"XUNLOAD", nullptr, "unload an application", &Session::xunload_command},
        {"OPEN", nullptr, "replace the drawing with a DXF file", &Session::open_command},
        {"SAVEAS", nullptr, "save the drawing: .dxf, or a .png/.svg/.pdf picture", &Session::saveas_command},
        {"MENU", nullptr, "load a menu file", &Session::menu_command},
        {"MENUPICK", nullptr, "list the menu's items and run one by its label", &Session::menu_pick},
        {"HELP", "?", "list the commands", &Session::list_commands},
        {"QUIT", nullptr, "end the session (outputs are written, applications unloaded)",
         &Session::quit_command},
    };
    return table;
}

bool Session::run_builtin(const std::string& name)
{
    const std::string key = folded_name(name);
    if (sysvars_.known(key)) {
        ask_sysvar(key);
        return true;
    }
    for (const Builtin& b : builtins())
        if (key == b.name || (b.alias && key == b.alias)) {
            (this->*b.run)();
            return true;
        }
    return false;
}

void Session::list_commands()
{
    console_.print(host_commands_title);
    for (const Builtin& b : builtins()) {
        std::string names = b.alias ? std::string(b.name) + ", " + b.alias : b.name;
        console_.print(fill(help_line, {padded(names), b.what}));
    }
    std::string vars;
    for (const std::string& v : sysvars_.names()) vars += (vars.empty() ? "" : " ") + v;
    console_.print(fill(help_line, {padded(vars), variables_what}));
    if (server_->commands().empty()) return;
    console_.print(app_commands_title);
    for (const auto& [command, defined] : server_->commands())
        console_.print(fill(help_line, {padded(command), fill(app_command_what, {defined.app->name()})}));
}

void Session::setvar_command()
{
    std::optional<std::string> var = input_.word(variable_prompt);
    if (!answered(var)) return;
    if (!sysvars_.known(*var))
        shout(fill(unknown_variable_msg, {*var}));
    else
        ask_sysvar(folded_name(*var));
}

void Session::xload_command()
{
    std::optional<std::string> path = input_.line(load_prompt);
    if (answered(path)) load_application(*path, LoadFailure::failed_command);
}

void Session::xunload_command()
{
    std::optional<std::string> app = input_.line(unload_prompt);
    if (answered(app) && !unload_application(*app)) shout(fill(not_loaded_msg, {*app}));
}

void Session::open_command()
{
    std::optional<std::string> path = input_.line(open_prompt);
    if (answered(path)) open_drawing(*path);
}

void Session::saveas_command()
{
    std::optional<std::string> path = input_.line(save_prompt);
    if (answered(path)) save_as(*path);
}

void Session::menu_command()
{
    std::optional<std::string> path = input_.line(menu_prompt);
    if (answered(path) && !load_menu(*path)) shout(fill(menu_failed_msg, {*path}));
}

void Session::quit_command() { quit_ = true; }

void Session::ask_sysvar(const std::string& name)
{
    std::optional<std::string> reply = input_.word(fill(new_value_prompt, {name, sysvars_.show(name)}));
    if (!answered(reply)) return;
    if (!sysvars_.set_text(name, *reply)) shout(fill(invalid_value_msg, {name}));
}

void Session::open_drawing(const std::string& path)
{
    std::string native = native_existing(path).value_or(path);
    Drawing read;
    dxf::ReadReport report = dxf::read(native, read);
    if (!report.ok) {
        shout(fill(open_failed_msg, {report.error}));  // a script that goes on fails
        return;
    }
    drawing_ = std::move(read);
    if (!report.skipped.empty()) {
        std::string list;
        for (const std::string& s : report.skipped) list += (list.empty() ? "" : ", ") + s;
        console_.print(fill(skipped_msg, {list}));
    }
}

void Session::save_as(const std::string& path)
{
    try {
        std::size_t left_out = write_drawing(path);
        if (left_out) console_.print(fill(left_out_msg, {path, std::to_string(left_out)}));
        console_.print(fill(saved_msg, {path}));
    } catch (const std::exception& e) {
        shout(fill(save_failed_msg, {e.what()}));
    }
}

std::size_t Session::write_drawing(const std::string& path) const
{
    if (preview::is_preview_path(path)) return preview::write(drawing_, path);
    dxf::write(drawing_, path, options_.r2000 ? dxf::Version::R2000 : dxf::Version::R12);
    return 0;
}

bool Session::load_menu(const std::string& path)
{
    std::optional<std::string> native = native_existing(path);
    if (!native && extension_start(path) == std::string::npos) native = native_existing(path + ".mnu");
    if (!native) return false;
    std::optional<std::vector<MenuItem>> items = read_menu(*native);
    if (!items) return false;
    menu_ = std::move(*items);
    std::string dos = dos_form(*native);
    if (std::size_t dot = extension_start(dos); dot != std::string::npos) dos.resize(dot);
    Value name;
    name.type = RTSTR;
    name.text = dos;
    sysvars_.set("MENUNAME", name);
    return true;
}

void Session::load_start_menu()
{
    std::optional<Value> name = sysvars_.get("MENUNAME");
    if (!name || name->text.empty() || load_menu(name->text) || has_directory(name->text)) return;
    for (const std::string& dir : options_.support)
        if (std::optional<std::string> found = find_in_dir(dir, name->text + ".mnu")) {
            load_menu(*found);
            return;
        }
}

void Session::menu_pick()
{
    if (menu_.empty()) {
        console_.print(no_menu_msg);
        return;
    }
    for (const MenuItem& item : menu_) console_.print(fill(menu_item_line, {item.label, item.macro}));
    std::optional<std::string> label = input_.line(pick_prompt);
    if (!answered(label)) return;
    for (const MenuItem& item : menu_)
        if (same_name(item.label, *label)) {
            input_.push(macro_input(item.macro));
            return;
        }
    console_.print(fill(no_item_msg, {*label}));
}

}  // namespace cadhost
