// The input calls: the application's prompt is shown and the next input
// line answers it.
#include "ads.h"
#include "session.h"

namespace cadhost {
namespace {

constexpr const char* integer_required_msg = "Requires an integer value.\n";
constexpr const char* point_required_msg = "Invalid point.\n";
constexpr const char* file_prompt = "%s (*.%s) <%s>: ";

}  // namespace

void Session::call_getstring(Application& app, channel::Reader& in)
{
    int cronly = in.i32();
    std::string prompt(in.bytes());
    if (!in.ok()) return;
    std::optional<std::string> reply = cronly ? input_.line(prompt) : input_.word(prompt);
    channel::Writer& out = app.answer();
    if (!reply || *reply == cancel_line) {
        out.i32(RTCAN);
        return;
    }
    out.i32(RTNORM);
    out.bytes(*reply);
}

void Session::call_getint(Application& app, channel::Reader& in)
{
    std::string prompt(in.bytes());
    if (!in.ok()) return;
    for (;;) {
        std::optional<std::string> reply = input_.word(prompt);
        if (!reply || *reply == cancel_line) {
            app.answer().i32(RTCAN);
            return;
        }
        if (reply->empty()) {
            app.answer().i32(RTNONE);
            return;
        }
        if (std::optional<int> v = parse_short(*reply)) {
            channel::Writer& out = app.answer();
            out.i32(RTNORM);
            out.i32(*v);
            return;
        }
        console_.print(integer_required_msg);
    }
}

void Session::call_getpoint(Application& app, channel::Reader& in)
{
    in.i32();  // a base point would only draw a rubber band
    in.f64();
    in.f64();
    in.f64();
    std::string prompt(in.bytes());
    if (!in.ok()) return;
    for (;;) {
        std::optional<std::string> reply = input_.word(prompt);
        if (!reply || *reply == cancel_line) {
            app.answer().i32(RTCAN);
            return;
        }
        if (reply->empty()) {
            app.answer().i32(RTNONE);
            return;
        }
        if (std::optional<Point> p = parse_point(*reply)) {
            channel::Writer& out = app.answer();
            out.i32(RTNORM);
            out.f64(p->x);
            out.f64(p->y);
            out.f64(p->z);
            return;
        }
        console_.print(point_required_msg);
    }
}

void Session::call_getfiled(Application& app, channel::Reader& in)
{
    std::string title(in.bytes());
    std::string preset(in.bytes());
    std::string extension(in.bytes());
    in.i32();  // flags: any name is taken as typed
    if (!in.ok()) return;
    std::optional<std::string> reply = input_.line(fill(file_prompt, {title, extension, preset}));
    if (reply && reply->empty()) reply = preset;
    channel::Writer& out = app.answer();
    if (!reply || *reply == cancel_line || reply->empty()) {
        out.i32(!reply || *reply == cancel_line ? RTCAN : RTERROR);
        return;
    }
    out.i32(RTNORM);
    out.bytes(*reply);
}

}  // namespace cadhost
