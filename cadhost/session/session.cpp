#include "session.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <streambuf>

#include "ads.h"
#include "app_server.h"
#include "autoload_list.h"
#include "dump.h"
#include "dxf.h"
#include "error_text.h"
#include "file_replacement.h"
#include "preview.h"
#include "paths.h"

namespace cadhost {
namespace {

constexpr char command_prompt[] = "Command: ";
constexpr char repeat_msg[] = "%s\n";
constexpr char history_file[] = ".cadhost_history";  // in the host folder
constexpr char again_to_end_msg[] = "(Ctrl-C again ends the session; QUIT or Ctrl-D too.)\n";
constexpr char ended_msg[] = "Application %s ended unexpectedly\n";
constexpr char hung_msg[] = "Application %s does not respond and was stopped\n";
constexpr char not_ads_msg[] = "%s is not an ADS application\n";
constexpr char stopped_msg[] = "Application %s was stopped by a signal while the host waited for it\n";
constexpr char not_found_msg[] = "Application file \"%s\" not found\n";
constexpr char cannot_start_msg[] = "Cannot start application \"%s\": %s\n";
constexpr char load_error_msg[] = "Application %s reported an error on loading\n";
constexpr char unload_error_msg[] = "Application %s reported an error on unloading\n";
constexpr char quit_error_msg[] = "Application %s reported an error on quitting\n";
constexpr char command_error_msg[] = "Application %s reported an error in command %s\n";
constexpr char autoloaded_msg[] = "Application %s loaded from the autoload list\n";
constexpr char already_loaded_msg[] = "Application %s is already loaded\n";
constexpr char summary_entities[] = "entities ";
constexpr char cannot_write_file[] = "cannot write ";
constexpr char autoload_file[] = "APPLOAD.DFS";
constexpr char cut_short_msg[] = "a signal ended it before the end of the script";
constexpr char too_large_msg[] =
    "Drawing too large: out of memory; the command was stopped, what was made is kept\n";
constexpr char out_of_memory_writing_msg[] = "out of memory while writing %s";
constexpr std::size_t reserve_size = std::size_t{16} << 20;  // enough to write the outputs

std::string stem(const std::string& native_path)
{
    return std::filesystem::path(native_path).stem().string();
}

// A message as one line: line ends become spaces, none at either end.
std::string one_line(const std::string& text)
{
    std::string out;
    for (char c : text) {
        bool end = c == '\n' || c == '\r';
        if (!end)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// An output stream's buffer that fills a file replacement in blocks.
class ReplacementBuffer : public std::streambuf {
public:
    explicit ReplacementBuffer(host::FileReplacement& file) : file_(file)
    {
        setp(block_, block_ + sizeof block_);
    }

protected:
    int_type overflow(int_type c) override
    {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        bool ok = file_.write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(block_, block_ + sizeof block_);
        return ok ? 0 : -1;
    }

private:
    host::FileReplacement& file_;
    char block_[1 << 16];
};

// Writes what contents puts out as the replacement of path. Throws.
void write_replacing(const std::string& path, const std::function<void(std::ostream&)>& contents)
{
    host::FileReplacement file(path);
    ReplacementBuffer buffer(file);
    std::ostream out(&buffer);
    contents(out);
    out.flush();
    if (int error = file.commit())
        throw std::runtime_error(cannot_write_file + path + ": " + host::error_text(error));
}

}  // namespace

Session::Session(const Options& options, Console& console, Input& input, Frontend* frontend)
    : options_(options), console_(console), input_(input), console_front_(console, input), sysvars_(drawing_),
      server_(std::make_unique<AppServer>(
          options, console, input, frontend ? *frontend : console_front_, drawing_, sysvars_,
          UserSide{[this](const std::string& what) { note_failure(what); },
                   [this](const std::string& path) { return load_menu(path); }})),
      reserve_(new char[reserve_size])
{
    if (input_.interactive())
        input_.enable_editing(history_file,
                              {[this] { return command_names(); }, [this] { list_commands(); }});
}

void Session::out_of_memory()
{
    reserve_.reset();
    server_->drop_save_ahead();
    if (!too_large_) console_.print(too_large_msg);
    too_large_ = true;
    quit_ = true;
}

Session::~Session()
{
    for (auto& app : ending_) app->finish();
}

void Session::shout(const std::string& message)
{
    console_.print(message);
    note_failure(message);
}

void Session::note_failure(const std::string& what)
{
    if (!input_.interactive() && !failure_) failure_ = one_line(latin1_to_utf8(what));
}

std::optional<std::string> Session::script_failure() const
{
    if (failure_) return failure_;
    if (input_.cut_short()) return std::string(cut_short_msg);
    return std::nullopt;
}

void Session::report_lost(const ApplicationEnded& e)
{
    if (e.reason == EndReason::stopped) {  // the user's doing: the input then takes the signal
        shout(fill(stopped_msg, {e.what()}));
        return;
    }
    const char* pattern = e.reason == EndReason::hung      ? hung_msg
                          : e.reason == EndReason::not_ads ? not_ads_msg
                                                           : ended_msg;
    note_lost(fill(pattern, {e.what()}));
}

void Session::note_lost(const std::string& message)
{
    console_.print(message);
    if (!lost_) lost_ = message.substr(0, message.find('\n'));
}

std::unique_ptr<Application> Session::forget(Application& app)
{
    server_->forget(app);
    for (auto it = apps_.begin(); it != apps_.end(); ++it)
        if (it->get() == &app) {
            std::unique_ptr<Application> owned = std::move(*it);
            apps_.erase(it);
            return owned;
        }
    return nullptr;
}

std::optional<int> Session::send_request(Application& app, int code, int funcode)
{
    try {
        return app.request(code, funcode, *server_);
    } catch (const ApplicationEnded& e) {
        report_lost(e);
        forget(app);
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        forget(app);  // it waits for an answer that will not come: stopped
        out_of_memory();
        return std::nullopt;
    }
}

std::optional<std::string> Session::resolve_application(const std::string& path) const
{
    std::optional<std::string> native = native_existing(path);
    if (native) return native;
    if (extension_start(path) != std::string::npos) return std::nullopt;
    for (const char* ext : {".exe", ".exp"})
        if ((native = native_existing(path + ext))) return native;
    return std::nullopt;
}

bool Session::load_application(const std::string& path, LoadFailure told)
{
    auto tell = [&](const std::string& message) {
        if (told == LoadFailure::failed_command)
            shout(message);
        else
            console_.print(message);
    };
    std::optional<std::string> native = resolve_application(path);
    if (!native) {
        tell(fill(not_found_msg, {path}));
        return false;
    }
    std::error_code ec;  // a working folder that is gone: the path stays as found
    std::filesystem::path anchored = std::filesystem::absolute(*native, ec);
    std::string absolute = (ec ? std::filesystem::path(*native) : anchored).lexically_normal().string();
    for (const auto& app : apps_)
        if (app->path() == absolute) {
            console_.print(fill(already_loaded_msg, {app->name()}));
            return false;
        }
    try {
        apps_.push_back(Application::start(absolute, stem(absolute), {}, options_.app_timeout));
    } catch (const std::runtime_error& e) {
        note_lost(fill(cannot_start_msg, {path, e.what()}));
        return false;
    }
    Application& app = *apps_.back();
    std::optional<int> status = send_request(app, RQXLOAD, 0);
    if (!status) return false;
    if (*status == RSERR) tell(fill(load_error_msg, {app.name()}));
    return true;
}

bool Session::unload_application(const std::string& name, bool await_end)
{
    for (const auto& owned : apps_) {
        Application& app = *owned;
        if (!same_name(app.name(), name) && app.path() != name) continue;
        std::optional<int> status = send_request(app, RQXUNLD, 0);
        if (!status) return true;  // lost and forgotten already
        if (*status == RSERR) console_.print(fill(unload_error_msg, {app.name()}));
        std::optional<int> quit = send_request(app, RQQUIT, 0);
        if (quit) {
            if (*quit == RSERR) console_.print(fill(quit_error_msg, {app.name()}));
            if (await_end) app.finish();
            std::unique_ptr<Application> gone = forget(app);
            if (!await_end) ending_.push_back(std::move(gone));
        }
        return true;
    }
    return false;
}

void Session::unload_all()
{
    while (!apps_.empty()) unload_application(apps_.front()->path(), false);
}

void Session::autoload()
{
    load_start_menu();
    load_autoload_entries(false);
    for (const std::string& path : options_.load) load_application(path);
}

void Session::load_autoload_entries(bool tell)
{
    std::optional<std::string> list = find_file(autoload_file, options_.support);
    if (!list) return;
    for (const std::string& path : read_autoload_list(*list))
        if (autoload_seen_.insert(path).second && load_application(path) && tell)
            console_.print(fill(autoloaded_msg, {apps_.back()->name()}));
}

bool Session::run_command(const std::string& name)
{
    std::string key = folded_name(name);
    if (!is_undo(key)) drawing_.begin_undo_step(key);
    auto found = server_->commands().find(key);
    if (found == server_->commands().end()) return run_builtin(name);
    Application& app = *found->second.app;
    std::optional<int> status = send_request(app, RQSUBR, found->second.funcode);
    if (status && *status == RSERR) shout(fill(command_error_msg, {app.name(), name}));
    // A command that added to the autoload list (an installer) finds its
    // applications loaded when it ends, as a real host loads them with the
    // next drawing.
    load_autoload_entries(true);
    return true;
}

void Session::command_loop()
{
    bool cancelled_idle = false;  // the last input at this prompt was Ctrl-C
    while (!quit_) {
        std::optional<std::string> word = input_.word(command_prompt, Completion::commands);
        if (!word) return;
        if (input_.interrupted()) {
            if (cancelled_idle) return;  // a second Ctrl-C at an idle prompt ends the session
            cancelled_idle = true;
            if (input_.interactive()) console_.print(again_to_end_msg);
            continue;
        }
        cancelled_idle = false;
        if (word->empty() && input_.interactive() && input_.typed() && !last_command_.empty()) {
            console_.print(
                fill(repeat_msg, {last_command_}));  // Enter at the terminal repeats, as at a CAD program
            *word = last_command_;
        }
        if (word->empty() || *word == cancel_line) continue;
        if (run_command(*word))
            last_command_ = *word;
        else
            shout(fill(unknown_command_msg, {*word}));
    }
}

bool Session::write_outputs()
{
    reserve_.reset();  // kept for this: the outputs need memory of their own
    const std::string* writing = nullptr;
    try {
        if (options_.save) {
            writing = &*options_.save;
            dxf::write(drawing_, *options_.save, options_.r2000 ? dxf::Version::R2000 : dxf::Version::R12,
                       options_.save_into ? host::Place::into : host::Place::replace, server_->save_ahead());
            tell_not_kept();
        }
        if (options_.preview) {
            writing = &*options_.preview;
            std::size_t left_out =
                preview::write(drawing_, *options_.preview, options_.preview_style,
                               options_.preview_into ? host::Place::into : host::Place::replace);
            if (left_out)
                std::cerr << error_prefix
                          << fill(left_out_msg, {*options_.preview, std::to_string(left_out)});
        }
        if (options_.dump) {
            writing = &*options_.dump;
            write_replacing(*options_.dump, [&](std::ostream& out) { write_dump(drawing_, out); });
        }
        if (options_.summary) {  // for a front end, which need not read the saved drawing back
            writing = &*options_.summary;
            write_replacing(*options_.summary, [&](std::ostream& out) {
                out << summary_entities << drawing_.entities().size() << "\n";
            });
        }
    } catch (const std::bad_alloc&) {
        std::cerr << error_prefix << fill(out_of_memory_writing_msg, {*writing}) << "\n";
        return false;
    } catch (const std::exception& e) {
        std::cerr << error_prefix << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace cadhost
