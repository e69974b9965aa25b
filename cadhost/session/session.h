// One run of the host: the drawing, the loaded applications and the
// commands they defined, system variables, menu, dialogs and the command
// loop that reads the user's (or script's) input.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
#include "commands.h"
#include "console.h"
#include "console_frontend.h"
#include "dcl.h"
#include "drawing.h"
#include "input.h"
#include "menu.h"
#include "options.h"
#include "sysvars.h"

namespace cadhost::dxf {
class SaveAhead;
}

namespace cadhost {

// Shown both for what the user types and for what ads_command asks.
inline constexpr char unknown_command_msg[] = "Unknown command \"%s\".  Press F1 for help.\n";
inline constexpr char menu_failed_msg[] = "Cannot open menu file \"%s\"\n";
// A preview that could not draw everything is still written.
inline constexpr char left_out_msg[] = "Preview %s: %s text(s) could not be drawn and were left out\n";
// Begins the host's own messages on standard error.
inline constexpr char error_prefix[] = "cadhost: ";

class Session : public CallServer, public dcl::DialogIO {
public:
    // The front end serves the applications' prompts, output and dialogs;
    // without one, the console and input do.
    Session(const Options& options, Console& console, Input& input, Frontend* frontend = nullptr);
    ~Session() override;

    // The drawing and the variables of this run.
    Drawing& drawing() { return drawing_; }
    Sysvars& sysvars() { return sysvars_; }

    // Loads the applications of the autoload list and of --load.
    void autoload();
    // Reads commands until the input ends or QUIT.
    void command_loop();
    // Unloads every application (unload request, quit notice, process end).
    void unload_all();

    // How a load that fails is told: at start by its message alone; typed
    // (XLOAD) as a failed command, which fails a script.
    enum class LoadFailure { message, failed_command };
    // Starts an application by path (DOS or native; without extension
    // NAME.exe, then NAME.exp) and sends it RQXLOAD; false with a message.
    bool load_application(const std::string& path, LoadFailure told = LoadFailure::message);
    // Unloads the application of that name (or path); false when none is loaded.
    bool unload_application(const std::string& name);
    // Writes --save, --preview and --dump; false with the reason on stderr.
    bool write_outputs() const;
    // Loads a menu file (DOS or native path, ".mnu" added when missing).
    bool load_menu(const std::string& path);
    // The first report of an application that was lost or could not start.
    const std::optional<std::string>& lost() const { return lost_; }
    // Why a run that was not interactive failed (its first alert, application
    // error or unknown command, or a signal that cut it short); nullopt when clean.
    std::optional<std::string> script_failure() const;
    // Memory ran out: gives back the reserve so that what was made can still
    // be saved, says so, stops the command loop. true once it has happened.
    void out_of_memory();
    bool too_large() const { return too_large_; }
    // Runs a command as if typed at "Command: "; false when there is none of that name.
    bool run_command(const std::string& name);

    // CallServer
    void serve(Application& app, std::uint32_t op, channel::Reader& in) override;

    // DialogIO
    std::optional<std::string> next_line(const std::string& prompt) override;
    void print(const std::string& latin1_text) override;
    void run_action(int handle, const std::string& key, const std::string& value, int reason) override;
    bool interactive() const override;
    int run(dcl::Dialog& dialog, int handle) override;

private:
    struct Defined {
        Application* app;
        int funcode;
    };

    struct Builtin;
    static const std::vector<Builtin>& builtins();

    // Remembers the first failure of a run that is not interactive.
    void note_failure(const std::string& what);
    void note_alert(const std::string& text);
    // Prints a failure message and remembers it.
    void shout(const std::string& message);
    // Loads the menu that MENUNAME names, when its file exists.
    void load_start_menu();
    void list_commands();
    bool run_builtin(const std::string& name);
    void ask_sysvar(const std::string& name);
    void setvar_command();
    void xload_command();
    void xunload_command();
    void open_command();
    void saveas_command();
    void menu_command();
    void quit_command();
    // Sends a request; nullopt when the application was lost (it is unloaded then).
    std::optional<int> send_request(Application& app, int code, int funcode);
    void forget(Application& app);
    void report_lost(const ApplicationEnded& e);
    // Shows the message and keeps the first one for the exit status.
    void note_lost(const std::string& message);
    std::optional<std::string> resolve_application(const std::string& path) const;
    std::optional<std::string> find_file(const std::string& name) const;
    void save_as(const std::string& path);
    // Writes the drawing by the path's extension: DXF, a preview picture, or the JSON dump.
    // Returns how many texts a preview left out.
    std::size_t write_drawing(const std::string& path) const;
    void open_drawing(const std::string& path);
    void menu_pick();

    // The calls, one per op (calls.cpp, prompts.cpp, host_commands.cpp). ORDER OP
    void call_defun(Application&, channel::Reader&);
    void call_undef(Application&, channel::Reader&);
    void call_retvoid(Application&, channel::Reader&);
    void call_command(Application&, channel::Reader&);
    void call_entmake(Application&, channel::Reader&);
    void call_tblsearch(Application&, channel::Reader&);
    void call_getvar(Application&, channel::Reader&);
    void call_setvar(Application&, channel::Reader&);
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

    const Options& options_;
    Console& console_;
    Input& input_;
    ConsoleFrontend console_front_;
    Frontend& front_;
    Drawing drawing_;
    Sysvars sysvars_;
    std::vector<std::unique_ptr<Application>> apps_;  // load order
    std::map<std::string, Defined> commands_;         // by upper-case name without "c:"
    std::vector<MenuItem> menu_;
    dcl::DialogHost dialogs_;
    std::vector<Application*> dialog_apps_;  // who runs the dialogs now running, innermost last
    std::vector<Value> values_;              // decoded arguments, reused call after call
    bool quit_ = false;
    std::optional<std::string> lost_;
    std::optional<std::string> failure_;  // see script_failure()
    std::unique_ptr<char[]> reserve_;  // freed when memory runs out
    std::unique_ptr<dxf::SaveAhead> save_ahead_;  // --save's entities formatted while they come
    bool too_large_ = false;
};

}  // namespace cadhost
