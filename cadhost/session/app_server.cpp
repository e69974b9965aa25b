/*
 * Joins the applications' calls to the console, input, front end and drawing, which it holds by
 * reference and which must outlive it. A dialog runs in the front end, which is handed this
 * object; an action then goes to the application running the innermost dialog, again with this
 * object to serve its calls.
 */
#include "app_server.h"

#include <utility>

#include "interrupts.h"

namespace cadhost {

AppServer::AppServer(const Options& options, Console& console, Input& input, Frontend& front,
                     Drawing& drawing, Sysvars& sysvars, UserSide user)
    : options_(options), console_(console), input_(input), front_(front), drawing_(drawing),
      sysvars_(sysvars), user_(std::move(user))
{
    if (options_.save) save_ahead_ = std::make_unique<dxf::SaveAhead>(options_.r2000);
}

void AppServer::forget(const Application& app)
{
    // erase returns the next iterator, so the loop steps on by itself only past entries it keeps.
    for (auto it = commands_.begin(); it != commands_.end();)
        it = it->second.app == &app ? commands_.erase(it) : std::next(it);
}

void AppServer::shout(const std::string& message)
{
    console_.print(message);
    user_.note_failure(message);
}

bool AppServer::stop_waiting() { return interrupts::pending(); }

std::optional<std::string> AppServer::next_line(const std::string& prompt) { return input_.line(prompt); }

void AppServer::print(const std::string& latin1_text) { console_.print(latin1_text); }

bool AppServer::interactive() const { return input_.interactive(); }

int AppServer::run(dcl::Dialog& dialog, int handle) { return front_.run_dialog(dialog, handle, *this); }

void AppServer::run_action(int handle, const std::string& key, const std::string& value, int reason)
{
    // With no dialog running the action is dropped.
    if (!dialog_apps_.empty()) dialog_apps_.back()->run_action(handle, key, value, reason, *this);
}

}  // namespace cadhost
