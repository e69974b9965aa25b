// Serving the applications: their ads_* calls, the prompts and dialogs they
// show and the host commands they send. The user's side (Session) starts the
// applications and sends them requests; the calls they make meanwhile come
// here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "console.h"
#include "dcl.h"
#include "drawing.h"
#include "frontend.h"
#include "input.h"
#include "options.h"
#include "save_ahead.h"
#include "sysvars.h"

namespace cadhost {

// Shown both for what the user types and for what ads_command asks.
inline constexpr char unknown_command_msg[] = "Unknown command \"%s\".  Press F1 for help.\n";
inline constexpr char menu_failed_msg[] = "Cannot open menu file \"%s\"\n";

// What serving the applications asks of the user's side.
struct UserSide {
    // Remembers a failure of a run that is not interactive (the first counts).
    std::function<void(const std::string& what)> note_failure;
    // Loads a menu file ("_.menu"); false when it cannot.
    std::function<bool(const std::string& path)> load_menu;
};

class AppServer : public CallServer, public dcl::DialogIO {
public:
    // A command that an application defined with ads_defun.
    struct Defined {
        Application* app;
        int funcode;
    };

    AppServer(const Options& options, Console& console, Input& input, Frontend& front, Drawing& drawing,
              Sysvars& sysvars, UserSide user);

    // The commands the applications defined, by folded name without "c:".
    const std::map<std::string, Defined>& commands() const { return commands_; }
    // Forgets the commands of an application that was unloaded or lost.
    void forget(const Application& app);
    // The entities of --save formatted while the applications make the
    // drawing; null without --save, or once dropped when memory ran out.
    dxf::SaveAhead* save_ahead() const { return save_ahead_.get(); }
    void drop_save_ahead() { save_ahead_.reset(); }

    // CallServer
    void serve(Application& app, std::uint32_t op, channel::Reader& in) override;
    bool stop_waiting() override;

    // DialogIO
    std::optional<std::string> next_line(const std::string& prompt) override;
    void print(const std::string& latin1_text) override;
    void run_action(int handle, const std::string& key, const std::string& value, int reason) override;
    bool interactive() const override;
    int run(dcl::Dialog& dialog, int handle) override;

private:
    // The calls, one per op (calls.cpp, prompts.cpp, ads_commands.cpp). ORDER OP
    void call_defun(Application&, channel::Reader&);
    void call_undef(Application&, channel::Reader&);
    void call_retvoid(Application&, channel::Reader&);
    void call_command(Application&, channel::Reader&);
    void call_entmake(Application&, channel::Reader&);
    void call_tblsearch(Application&, channel::Reader&);
    void call_getvar(Application&, channel::Reader&);
    void call_setvar(Application&, channel::Reader&);
    void call_putsym(Application&, channel::Reader&);
    void call_findfile(Application&, channel::Reader&);
    void call_getfiled(Application&, channel::Reader&);
    void call_getstring(Application&, channel::Reader&);
    void call_getint(Application&, channel::Reader&);
    void call_getpoint(Application&, channel::Reader&);
    void call_print(Application&, channel::Reader&);
    void call_alert(Application&, channel::Reader&);
    void call_fail(Application&, channel::Reader&);
    void call_load_dialog(Application&, channel::Reader&);
    void call_unload_dialog(Application&, channel::Reader&);
    void call_new_dialog(Application&, channel::Reader&);
    void call_start_dialog(Application&, channel::Reader&);
    void call_done_dialog(Application&, channel::Reader&);
    void call_action_tile(Application&, channel::Reader&);
    void call_set_tile(Application&, channel::Reader&);
    void call_get_tile(Application&, channel::Reader&);

    // The host commands that ads_command reaches and the drawing commands do not hold.
    bool host_command(const std::vector<Value>& tokens);
    // Prints a failure message and remembers it.
    void shout(const std::string& message);

    const Options& options_;
    Console& console_;
    Input& input_;
    Frontend& front_;
    Drawing& drawing_;
    Sysvars& sysvars_;
    UserSide user_;
    std::map<std::string, Defined> commands_;
    dcl::DialogHost dialogs_;
    std::vector<Application*> dialog_apps_;  // who runs the dialogs now running, innermost last
    std::vector<Value> values_;              // decoded arguments, reused call after call
    std::unique_ptr<dxf::SaveAhead> save_ahead_;
};

}  // namespace cadhost
