// ads_command: the drawing commands go to the drawing, the rest are the
// host's own ("_.OSNAP", "_.redraw", "_.menu").
#include "ads.h"
#include "session.h"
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
    {"NONE", 0}, {"END", 1},   {"MID", 2},  {"CEN", 4},   {"NOD", 8},    {"QUA", 16},
    {"INT", 32}, {"INS", 64}, {"PER", 128}, {"TAN", 256}, {"NEA", 512},
};

}  // namespace

void Session::call_command(Application& app, channel::Reader& in)
{
    if (!read_values(in, values_)) return;
    app.answer().i32(host_command(values_) ? RTNORM : RTERROR);
}

bool Session::host_command(const std::vector<Value>& tokens)
{
    if (tokens.empty() || tokens[0].type != RTSTR) return false;
    const std::string& name = tokens[0].text;
    if (is_drawing_command(name)) {
        Outcome outcome = run_drawing_command(drawing_, tokens);
        if (!outcome.message.empty()) console_.print(fill(refused_msg, {outcome.message}));
        return outcome.ok;
    }
    const std::string command = keyword_of(name);
    if (command == "REDRAW") return true;
    if (command != "OSNAP" && command != "MENU") {
        console_.print(fill(unknown_command_msg, {name}));
        return false;
    }
    if (tokens.size() < 2 || tokens[1].type != RTSTR) {
        console_.print(fill(missing_argument_msg, {name}));
        return false;
    }
    const std::string& argument = tokens[1].text;
    if (command == "MENU") {
        if (load_menu(argument)) return true;
        console_.print(fill(menu_failed_msg, {argument}));
        return false;
    }
    for (const SnapMode& mode : snap_modes)
        if (keyword_of(argument) == mode.name) {
            Value v;
            v.type = RTSHORT;
            v.integer = mode.bits;
            return sysvars_.set("OSMODE", v);
        }
    console_.print(fill(bad_osnap_msg, {argument}));
    return false;
}

}  // namespace cadhost
