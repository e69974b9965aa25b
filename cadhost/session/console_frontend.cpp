#include "console_frontend.h"

#include "ads.h"
#include "dialog_run.h"
#include "sysvars.h"
#include "typed_input.h"

namespace cadhost {
namespace {

constexpr char integer_required_msg[] = "Requires an integer value.\n";
constexpr char point_required_msg[] = "Invalid point.\n";
constexpr char file_prompt[] = "%s (*.%s) <%s>: ";
constexpr char alert_top[] = "\n** ALERT ************************************\n";
constexpr char alert_bottom[] = "\n*********************************************\n";
constexpr char alert_wait_prompt[] = "Press Enter to continue.";

// Asks until the reply parses; an empty reply is RTNONE, a cancel or the end
// of input RTCAN.
template <typename T, typename Parse>
int ask_until_valid(Input& input, Console& console, const std::string& prompt, const char* invalid_msg,
                    Parse parse, T& value)
{
    for (;;) {
        std::optional<std::string> reply = input.word(prompt);
        if (!reply || *reply == cancel_line) return RTCAN;
        if (reply->empty()) return RTNONE;
        if (std::optional<T> parsed = parse(*reply)) {
            value = *parsed;
            return RTNORM;
        }
        console.print(invalid_msg);
    }
}

}  // namespace

void ConsoleFrontend::print(std::string_view latin1) { console_.print(latin1); }

void ConsoleFrontend::alert(const std::string& latin1)
{
    console_.print(alert_top + latin1 + alert_bottom);
    if (input_.interactive()) input_.line(alert_wait_prompt);
}

int ConsoleFrontend::ask_string(const std::string& prompt, bool cronly, std::string& reply)
{
    std::optional<std::string> text = cronly ? input_.line(prompt) : input_.word(prompt);
    if (!text || *text == cancel_line) return RTCAN;
    reply = *text;
    return RTNORM;
}

int ConsoleFrontend::ask_int(const std::string& prompt, int& value)
{
    return ask_until_valid(input_, console_, prompt, integer_required_msg, parse_short, value);
}

int ConsoleFrontend::ask_point(const std::string& prompt, Point& point)
{
    return ask_until_valid(input_, console_, prompt, point_required_msg, parse_finite_point, point);
}

int ConsoleFrontend::ask_file(const std::string& title, const std::string& preset,
                              const std::string& extension, std::string& path)
{
    std::optional<std::string> reply =
        input_.line(fill(file_prompt, {title, extension, preset}), Completion::files);
    if (!reply || *reply == cancel_line) return RTCAN;
    if (reply->empty()) reply = preset;
    if (reply->empty()) return RTERROR;
    path = *reply;
    return RTNORM;
}

int ConsoleFrontend::run_dialog(dcl::Dialog& dialog, int handle, dcl::DialogIO& io)
{
    return dcl::run_dialog(dialog, handle, io);
}

}  // namespace cadhost
