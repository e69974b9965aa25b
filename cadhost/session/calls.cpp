// Serving the applications' calls: the table of ops and the calls for
// commands, entities, tables, variables, files, output and dialogs.
#include <cmath>

#include "ads.h"
#include "dosfs.h"
#include "paths.h"
#include "app_server.h"
#include "wire.h"

namespace cadhost {
namespace {

constexpr char fail_msg[] = "Application %s ERROR: %s\n";
constexpr char dialog_load_failed_msg[] = "Dialog file error: %s\n";
constexpr char no_dialog_msg[] = "Dialog cannot be shown: %s\n";
constexpr char alert_failure[] = "alert: %s";

using Handler = void (AppServer::*)(Application&, channel::Reader&);

struct OpRow {
    channel::Op op;  // the row's own index, spelt out so that the order is checked
    Handler handler;
};

// Whether every row sits at the index of its op and every op has its row.
template <std::size_t N>
constexpr bool indexed_by_op(const OpRow (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].op != i) return false;
    return N == channel::op_count;
}

bool is_command_name(const std::string& name)
{
    return name.size() > 2 && (name[0] == 'c' || name[0] == 'C') && name[1] == ':';
}

// The command a function name defines ("C:NAME" -> "NAME"); other names as they are.
std::string command_of(const std::string& name) { return is_command_name(name) ? name.substr(2) : name; }

}  // namespace

void AppServer::serve(Application& app, std::uint32_t op, channel::Reader& in)
{
    static constexpr OpRow rows[] = {
        // ORDER OP
        {channel::op_defun, &AppServer::call_defun},
        {channel::op_undef, &AppServer::call_undef},
        {channel::op_retvoid, &AppServer::call_retvoid},
        {channel::op_command, &AppServer::call_command},
        {channel::op_entmake, &AppServer::call_entmake},
        {channel::op_tblsearch, &AppServer::call_tblsearch},
        {channel::op_getvar, &AppServer::call_getvar},
        {channel::op_setvar, &AppServer::call_setvar},
        {channel::op_putsym, &AppServer::call_putsym},
        {channel::op_findfile, &AppServer::call_findfile},
        {channel::op_getfiled, &AppServer::call_getfiled},
        {channel::op_getstring, &AppServer::call_getstring},
        {channel::op_getint, &AppServer::call_getint},
        {channel::op_getpoint, &AppServer::call_getpoint},
        {channel::op_print, &AppServer::call_print},
        {channel::op_alert, &AppServer::call_alert},
        {channel::op_fail, &AppServer::call_fail},
        {channel::op_load_dialog, &AppServer::call_load_dialog},
        {channel::op_unload_dialog, &AppServer::call_unload_dialog},
        {channel::op_new_dialog, &AppServer::call_new_dialog},
        {channel::op_start_dialog, &AppServer::call_start_dialog},
        {channel::op_done_dialog, &AppServer::call_done_dialog},
        {channel::op_action_tile, &AppServer::call_action_tile},
        {channel::op_set_tile, &AppServer::call_set_tile},
        {channel::op_get_tile, &AppServer::call_get_tile},
        {channel::op_action_done, nullptr},  // ends the action that the application loop waits for
    };
    static_assert(indexed_by_op(rows), "the rows must follow ORDER OP");
    if (op >= channel::op_count) return;  // unknown op: left unanswered, the application is told RTERROR
    const Handler handler = rows[op].handler;
    if (handler) (this->*handler)(app, in);
    if (save_ahead_) save_ahead_->take(drawing_);  // the parts this call completed
}

void AppServer::call_defun(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    int code = in.i32();
    if (!in.ok()) return;
    std::string command = command_of(name);
    for (const std::string& refused : options_.refuse_defun)
        if (same_name(refused, name) || same_name(refused, command)) {
            app.answer().i32(RTERROR);
            return;
        }
    if (is_command_name(name)) commands_[folded_name(command)] = Defined{&app, code};
    app.answer().i32(RTNORM);
}

void AppServer::call_undef(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    int code = in.i32();
    if (!in.ok()) return;
    auto found = commands_.find(folded_name(command_of(name)));
    bool ours = found != commands_.end() && found->second.app == &app && found->second.funcode == code;
    if (ours) commands_.erase(found);
    app.answer().i32(ours ? RTNORM : RTERROR);
}

void AppServer::call_retvoid(Application& app, channel::Reader&) { app.answer().i32(RTNORM); }

void AppServer::call_entmake(Application& app, channel::Reader& in)
{
    if (!read_values(in, values_)) return;
    app.answer().i32(make_entity(drawing_, values_).ok ? RTNORM : RTERROR);
}

void AppServer::call_tblsearch(Application& app, channel::Reader& in)
{
    std::string table(in.bytes());
    std::string name(in.bytes());
    in.i32();  // setnext: no entity is current here
    if (!in.ok()) return;
    std::optional<std::vector<Value>> record = table_search(drawing_, table, name);
    channel::Writer& out = app.answer();
    if (!record) {
        out.i32(RTERROR);
        return;
    }
    out.i32(RTNORM);
    out.u32(static_cast<std::uint32_t>(record->size()));
    for (const Value& v : *record) write_value(out, v);
}

void AppServer::call_getvar(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    if (!in.ok()) return;
    std::optional<Value> v = sysvars_.get(name);
    channel::Writer& out = app.answer();
    out.i32(v ? RTNORM : RTERROR);
    if (v) write_value(out, *v);
}

void AppServer::call_setvar(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    Value v;
    if (!read_value(in, v)) return;
    app.answer().i32(sysvars_.set(name, v) ? RTNORM : RTERROR);
}

void AppServer::call_putsym(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    if (!read_values(in, values_)) return;
    app.answer().i32(drawing_.set_symbol(name, values_) ? RTNORM : RTERROR);
}

void AppServer::call_findfile(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    if (!in.ok()) return;
    std::optional<std::string> found = find_file(name, options_.support);
    channel::Writer& out = app.answer();
    out.i32(found ? RTNORM : RTERROR);
    out.bytes(found ? dos_form(*found) : std::string());
}

void AppServer::call_print(Application& app, channel::Reader& in)
{
    std::string_view text = in.bytes();
    if (!in.ok()) return;
    front_.print(text);
    app.answer().i32(RTNORM);
}

void AppServer::call_alert(Application& app, channel::Reader& in)
{
    std::string text(in.bytes());
    if (!in.ok()) return;
    front_.alert(text);
    user_.note_failure(fill(alert_failure, {text}));
    app.answer().i32(RTNORM);
}

void AppServer::call_fail(Application& app, channel::Reader& in)
{
    std::string_view text = in.bytes();
    if (!in.ok()) return;
    shout(fill(fail_msg, {app.name(), text}));
    app.answer().i32(RTNORM);
}

void AppServer::call_load_dialog(Application& app, channel::Reader& in)
{
    std::string path(in.bytes());
    if (!in.ok()) return;
    std::string error;
    int id = dialogs_.load(native_existing(path).value_or(path), error);
    if (id < 0 && !error.empty()) console_.print(fill(dialog_load_failed_msg, {error}));
    channel::Writer& out = app.answer();
    out.i32(id >= 0 ? RTNORM : RTERROR);
    out.i32(id);
}

void AppServer::call_unload_dialog(Application& app, channel::Reader& in)
{
    int id = in.i32();
    if (!in.ok()) return;
    app.answer().i32(dialogs_.unload(id) ? RTNORM : RTERROR);
}

void AppServer::call_new_dialog(Application& app, channel::Reader& in)
{
    std::string name(in.bytes());
    int id = in.i32();
    if (!in.ok()) return;
    std::string error;
    int handle = dialogs_.new_dialog(id, name, error);
    if (handle <= 0)
        console_.print(fill(no_dialog_msg, {error}));  // the application only learns that it failed
    channel::Writer& out = app.answer();
    out.i32(handle > 0 ? RTNORM : RTERROR);
    out.i32(handle);
}

void AppServer::call_start_dialog(Application& app, channel::Reader& in)
{
    int handle = in.i32();
    if (!in.ok()) return;
    struct Running {  // the dialog's actions go to app until start returns, also by exception
        std::vector<Application*>& apps;
        ~Running() { apps.pop_back(); }
    } running{dialog_apps_};
    dialog_apps_.push_back(&app);
    int status = dialogs_.start(handle, *this);
    channel::Writer& out = app.answer();
    out.i32(status >= 0 ? RTNORM : RTERROR);
    out.i32(status);
}

void AppServer::call_done_dialog(Application& app, channel::Reader& in)
{
    int handle = in.i32();
    int status = in.i32();
    if (!in.ok()) return;
    app.answer().i32(dialogs_.done(handle, status) ? RTNORM : RTERROR);
}

void AppServer::call_action_tile(Application& app, channel::Reader& in)
{
    int handle = in.i32();
    std::string key(in.bytes());
    if (!in.ok()) return;
    app.answer().i32(dialogs_.set_action(handle, key) ? RTNORM : RTERROR);
}

void AppServer::call_set_tile(Application& app, channel::Reader& in)
{
    int handle = in.i32();
    std::string key(in.bytes());
    std::string value(in.bytes());
    if (!in.ok()) return;
    app.answer().i32(dialogs_.set_tile(handle, key, value) ? RTNORM : RTERROR);
}

void AppServer::call_get_tile(Application& app, channel::Reader& in)
{
    int handle = in.i32();
    std::string key(in.bytes());
    if (!in.ok()) return;
    std::optional<std::string> value = dialogs_.get_tile(handle, key);
    channel::Writer& out = app.answer();
    out.i32(value ? RTNORM : RTERROR);
    out.bytes(value.value_or(""));
}

}  // namespace cadhost
