#include "dcl.h"

#include "dcl_expand.h"
#include "dcl_parser.h"
#include "dialog.h"
#include "dialog_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cadhost::dcl {

constexpr char cannot_open_text[] = "cannot open ";
constexpr char no_file_text[] = "no dialog file is loaded under id ";
constexpr char no_dialog_text[] = " has no dialog \"";
constexpr char not_dialog_text[] = " is not a dialog: \"";

struct LoadedFile {
    std::string label;  // the file's name, for messages
    DefinitionMap defs;
};

int DialogIO::run(Dialog& dialog, int handle) { return run_dialog(dialog, handle, *this); }

DialogHost::DialogHost() = default;
DialogHost::~DialogHost() = default;

int DialogHost::load(const std::string& native_path, std::string& error)
{
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(native_path, ec)) in.open(native_path, std::ios::binary);
    if (!in.is_open()) {
        error = cannot_open_text + native_path;
        return -1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = cannot_open_text + native_path;
        return -1;
    }
    return load_text(std::filesystem::path(native_path).filename().string(), text.str(), error);
}

int DialogHost::load_text(const std::string& file_label, const std::string& text, std::string& error)
{
    auto file = std::make_unique<LoadedFile>();
    file->label = file_label;
    if (!parse_dcl(text, file_label, file->defs, error) || !check_definitions(file->defs, file_label, error))
        return -1;
    int id = next_id_++;
    files_.emplace(id, std::move(file));
    return id;
}

bool DialogHost::unload(int id)
{
    if (files_.erase(id) == 0) return false;
    drop_dialogs_of(id);
    return true;
}

int DialogHost::new_dialog(int id, const std::string& name, std::string& error)
{
    auto it = files_.find(id);
    if (it == files_.end()) {
        error = no_file_text + std::to_string(id);
        return 0;
    }
    const LoadedFile& file = *it->second;
    if (file.defs.count(name) == 0) {
        error = file.label + no_dialog_text + name + "\"";
        return 0;
    }
    Tile root;
    if (!expand_definition(file.defs, name, root, error)) return 0;
    if (root.type != "dialog") {
        error = file.label + not_dialog_text + name + "\"";
        return 0;
    }
    drop_dialogs_of(id);
    int handle = next_handle_++;
    dialogs_.emplace(handle, std::make_unique<Dialog>(id, name, root));
    return handle;
}

bool DialogHost::set_tile(int handle, const std::string& key, const std::string& value)
{
    Dialog* d = find_dialog(handle);
    return d != nullptr && d->set_value(key, value);
}

std::optional<std::string> DialogHost::get_tile(int handle, const std::string& key) const
{
    Dialog* d = find_dialog(handle);
    if (d == nullptr) return std::nullopt;
    return d->value(key);
}

bool DialogHost::set_action(int handle, const std::string& key)
{
    Dialog* d = find_dialog(handle);
    Field* f = d == nullptr ? nullptr : d->find(key);
    if (f == nullptr) return false;
    f->has_action = true;
    return true;
}

bool DialogHost::done(int handle, int status)
{
    Dialog* d = find_dialog(handle);
    if (d == nullptr || !d->running) return false;
    d->done_status = status;
    return true;
}

int DialogHost::start(int handle, DialogIO& io)
{
    Dialog* d = find_dialog(handle);
    if (d == nullptr || d->running || d->finished) return -1;
    // Also when an action throws: the dialog ends and a retired one goes.
    struct Running {
        DialogHost& host;
        Dialog& dialog;
        int handle;
        ~Running()
        {
            dialog.running = false;
            dialog.finished = true;
            if (dialog.retired) host.dialogs_.erase(handle);
        }
    } running{*this, *d, handle};
    d->running = true;
    return io.run(*d, handle);
}

Dialog* DialogHost::find_dialog(int handle) const
{
    auto it = dialogs_.find(handle);
    return it == dialogs_.end() ? nullptr : it->second.get();
}

void DialogHost::drop_dialogs_of(int id)
{
    // A dialog still running (an action opened another one) stays until its
    // start() returns; only then may it go.
    for (auto it = dialogs_.begin(); it != dialogs_.end();) {
        Dialog& d = *it->second;
        if (d.file_id() != id) {
            ++it;
        } else if (d.running) {
            d.retired = true;
            ++it;
        } else {
            it = dialogs_.erase(it);
        }
    }
}

}  // namespace cadhost::dcl
