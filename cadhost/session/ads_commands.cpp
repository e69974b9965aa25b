// ads_command: the drawing commands go to the drawing, the rest are the
// host's own ("_.OSNAP", "_.redraw", "_.menu").
#include "ads.h"
#include "app_server.h"
#include "wire.h"

namespace cadhost {
namespace {

constexpr char refused_msg[] = "%s\n";  // the message names the command
constexpr char bad_osnap_msg[] = "Invalid object snap mode \"%s\".\n";
constexpr char missing_argument_msg[] = "%s: a value is missing.\n";

struct SnapMode {
    const char* name;
    int bits;
};

constexpr SnapMode snap_modes[] = {
    {"NONE", 0}, {"END", 1},  {"MID", 2},   {"CEN", 4},   {"NOD", 8},   {"QUA", 16},
    {"INT", 32}, {"INS", 64}, {"PER", 128}, {"TAN", 256}, {"NEA", 512},
};

// "_.redraw": there is nothing to redraw here.
Outcome redraw(Sysvars&, const UserSide&, const std::string&) { return {}; }

// "_.OSNAP" MODE: OSMODE becomes the mode's bits.
Outcome osnap(Sysvars& sysvars, const UserSide&, const std::string& mode_name)
{
    for (const SnapMode& mode : snap_modes)
        if (keyword_of(mode_name) == mode.name) {
            Value v;
            v.type = RTSHORT;
            v.integer = mode.bits;
            return {sysvars.set("OSMODE", v), ""};
        }
    return {false, fill(bad_osnap_msg, {mode_name})};
}

// "_.menu" FILE: loads the menu file.
Outcome menu(Sysvars&, const UserSide& user, const std::string& path)
{
    if (user.load_menu(path)) return {};
    return {false, fill(menu_failed_msg, {path})};
}

struct CommandRow {
    const char* word;     // as keyword_of gives it
    bool takes_argument;  // a string token after the name
    Outcome (*run)(Sysvars&, const UserSide&, const std::string& argument);
};

constexpr CommandRow command_rows[] = {
    {"REDRAW", false, redraw},
    {"OSNAP", true, osnap},
    {"MENU", true, menu},
};

}  // namespace

void AppServer::call_command(Application& app, channel::Reader& in)
{
    if (!read_values(in, values_)) return;
    app.answer().i32(host_command(values_) ? RTNORM : RTERROR);
}

bool AppServer::host_command(const std::vector<Value>& tokens)
{
    if (tokens.empty() || tokens[0].type != RTSTR) return false;
    const std::string& name = tokens[0].text;
    if (is_drawing_command(name)) {
        Outcome outcome = run_drawing_command(drawing_, tokens);
        if (!outcome.message.empty()) console_.print(fill(refused_msg, {outcome.message}));
        return outcome.ok;
    }
    const std::string word = keyword_of(name);
    for (const CommandRow& row : command_rows) {
        if (word != row.word) continue;
        const bool has_argument = tokens.size() >= 2 && tokens[1].type == RTSTR;
        if (row.takes_argument && !has_argument) {
            console_.print(fill(missing_argument_msg, {name}));
            return false;
        }
        Outcome outcome = row.run(sysvars_, user_, has_argument ? tokens[1].text : std::string());
        if (!outcome.message.empty()) console_.print(outcome.message);
        return outcome.ok;
    }
    console_.print(fill(unknown_command_msg, {name}));
    return false;
}

}  // namespace cadhost
