// The host's dialog engine: loads DCL files and runs their dialogs as text forms.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace cadhost::dcl {

struct LoadedFile;
class Dialog;

// What a running dialog needs from the host: input lines, output text and the
// application's tile actions.
struct DialogIO {
    virtual ~DialogIO() = default;
    // Next input line (script or terminal); nullopt at end of input.
    virtual std::optional<std::string> next_line(const std::string& prompt) = 0;
    // Text for the user (command line / transcript), Latin-1 bytes.
    virtual void print(const std::string& latin1_text) = 0;
    // Runs the application's action for a tile; returns when the action is done
    // (the action may call set_tile/get_tile/done on this DialogHost meanwhile).
    virtual void run_action(int handle, const std::string& key, const std::string& value, int reason) = 0;
    // True when a person types the input (show help, redraw the form).
    virtual bool interactive() const = 0;
    // Runs the dialog until it ends and returns its status; by default as a
    // text form driven by next_line.
    virtual int run(Dialog& dialog, int handle);
};

// Keeps the loaded DCL files and the dialogs created from them.
class DialogHost {
public:
    DialogHost();
    ~DialogHost();
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    // Loads a DCL file; returns an id >= 0, or a negative id with a message
    // ("FILE:LINE: problem") in error when the file is missing or does not parse.
    int load(const std::string& native_path, std::string& error);
    // Loads DCL source text held in memory, named file_label in messages.
    int load_text(const std::string& file_label, const std::string& text, std::string& error);
    // Releases a loaded file and its dialogs; false for an unknown id.
    bool unload(int id);
    // Creates a dialog from a loaded file; returns a handle > 0, or 0 when the
    // file lacks the dialog (error says so).
    int new_dialog(int id, const std::string& name, std::string& error);
    // Sets a tile's value as the tile takes it; false for an unknown key or handle.
    bool set_tile(int handle, const std::string& key, const std::string& value);
    // A tile's value; nullopt for an unknown key or handle.
    std::optional<std::string> get_tile(int handle, const std::string& key) const;
    // The application has an action for this tile.
    bool set_action(int handle, const std::string& key);
    // Ends the running dialog with this status once the current action returns.
    bool done(int handle, int status);
    // Runs the dialog until it ends; returns its status, negative when it cannot run.
    int start(int handle, DialogIO& io);

private:
    Dialog* find_dialog(int handle) const;
    void drop_dialogs_of(int id);

    std::map<int, std::unique_ptr<LoadedFile>> files_;
    std::map<int, std::unique_ptr<Dialog>> dialogs_;
    int next_id_ = 0;
    int next_handle_ = 1;
};

}  // namespace cadhost::dcl
