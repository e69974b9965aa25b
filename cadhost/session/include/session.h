// One run of the host, the part that serves the user: the drawing, the
// loaded applications, system variables, menu, the command loop that reads
// the user's (or script's) input with its built-in commands, and the
// outputs. The applications' calls are served by its AppServer.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "application.h"
#include "console.h"
#include "console_frontend.h"
#include "drawing.h"
#include "dxf.h"
#include "input.h"
#include "menu.h"
#include "options.h"
#include "sysvars.h"

namespace cadhost {

class AppServer;

// A preview that could not draw everything is still written.
inline constexpr char left_out_msg[] = "Preview %s: %s text(s) could not be drawn and were left out\n";
// Begins the host's own messages on standard error.
inline constexpr char error_prefix[] = "cadhost: ";

class Session {
public:
    // The front end serves the applications' prompts, output and dialogs;
    // without one, the console and input do.
    Session(const Options& options, Console& console, Input& input, Frontend* frontend = nullptr);
    ~Session();

    // The drawing and the variables of this run.
    Drawing& drawing() { return drawing_; }
    Sysvars& sysvars() { return sysvars_; }

    // Loads the applications of the autoload list and of --load.
    void autoload();
    // Reads commands until the input ends or QUIT.
    void command_loop();
    // Unloads every application (unload request, quit notice); their
    // processes end while the outputs are written, awaited at the latest
    // when the session ends.
    void unload_all();

    // How a load that fails is told: at start by its message alone; typed
    // (XLOAD) as a failed command, which fails a script.
    enum class LoadFailure { message, failed_command };
    // Starts an application by path (DOS or native; without extension
    // NAME.exe, then NAME.exp) and sends it RQXLOAD; false with a message.
    bool load_application(const std::string& path, LoadFailure told = LoadFailure::message);
    // Unloads the application of that name (or path); false when none is loaded.
    bool unload_application(const std::string& name) { return unload_application(name, true); }
    // Takes note of what the drawing read from path skipped and names it;
    // every save after it says again that those entities were not kept.
    void opened(const std::string& path, const dxf::ReadReport& report);
    // Writes --save, --preview and --dump, with the memory kept in reserve
    // for them; false with the reason on stderr.
    bool write_outputs();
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
    // Every name that runs a command: the host's, the system variables', the applications'.
    std::vector<std::string> command_names() const;

private:
    struct Builtin;
    static const std::vector<Builtin>& builtins();

    // Remembers the first failure of a run that is not interactive.
    void note_failure(const std::string& what);
    // Prints a failure message and remembers it.
    void shout(const std::string& message);
    // Loads the entries of the autoload list not loaded or tried before;
    // tell: says so for each one loaded.
    void load_autoload_entries(bool tell);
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
    void undo_command();
    // Whether the (upper-case) command takes back the last one.
    static bool is_undo(const std::string& key);
    // At the terminal, whether the user agrees that path be replaced; in a
    // script it is, and the transcript says so.
    bool may_replace(const std::string& path);
    // As the public one; without await_end the process is left to end
    // while the session goes on (ending_).
    bool unload_application(const std::string& name, bool await_end);
    // Sends a request; nullopt when the application was lost (it is unloaded then).
    std::optional<int> send_request(Application& app, int code, int funcode);
    // Drops the application from the session and its server; what it held, for those that keep it.
    std::unique_ptr<Application> forget(Application& app);
    void report_lost(const ApplicationEnded& e);
    // Shows the message and keeps the first one for the exit status.
    void note_lost(const std::string& message);
    std::optional<std::string> resolve_application(const std::string& path) const;
    void save_as(const std::string& path);
    // Writes the drawing by the path's extension: DXF, a preview picture, or the JSON dump.
    // Returns how many texts a preview left out.
    std::size_t write_drawing(const std::string& path) const;
    void open_drawing(const std::string& path);
    // Says which entities of the drawing opened a save did not keep, if any.
    void tell_not_kept() const;
    void menu_pick();

    const Options& options_;
    Console& console_;
    Input& input_;
    ConsoleFrontend console_front_;
    Drawing drawing_;
    Sysvars sysvars_;
    std::unique_ptr<AppServer> server_;                 // serves the applications' calls
    std::vector<std::unique_ptr<Application>> apps_;    // load order
    std::vector<std::unique_ptr<Application>> ending_;  // told to quit at the end, not yet reaped
    std::set<std::string> autoload_seen_;               // autoload entries loaded or tried
    std::vector<MenuItem> menu_;
    bool quit_ = false;
    std::string last_command_;  // what an empty Enter at the terminal repeats
    std::optional<std::string> lost_;
    std::optional<std::string> failure_;  // see script_failure()
    std::unique_ptr<char[]> reserve_;     // freed when memory runs out
    bool too_large_ = false;
    std::string opened_, not_kept_;  // the drawing opened, and what of it is not held ("3 INSERT, 1 HATCH")
};

}  // namespace cadhost
