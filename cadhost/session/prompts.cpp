// The input calls: the front end shows the application's prompt and takes
// the answer.
#include "ads.h"
#include "app_server.h"

namespace cadhost {

void AppServer::call_getstring(Application& app, channel::Reader& in)
{
    int cronly = in.i32();
    std::string prompt(in.bytes());
    if (!in.ok()) return;
    std::string reply;
    int status = front_.ask_string(prompt, cronly != 0, reply);
    channel::Writer& out = app.answer();
    out.i32(status);
    if (status == RTNORM) out.bytes(reply);
}

void AppServer::call_getint(Application& app, channel::Reader& in)
{
    std::string prompt(in.bytes());
    if (!in.ok()) return;
    int value = 0;
    int status = front_.ask_int(prompt, value);
    channel::Writer& out = app.answer();
    out.i32(status);
    if (status == RTNORM) out.i32(value);
}

void AppServer::call_getpoint(Application& app, channel::Reader& in)
{
    in.i32();  // a base point would only draw a rubber band
    in.f64();
    in.f64();
    in.f64();
    std::string prompt(in.bytes());
    if (!in.ok()) return;
    Point p;
    int status = front_.ask_point(prompt, p);
    channel::Writer& out = app.answer();
    out.i32(status);
    if (status == RTNORM) {
        out.f64(p.x);
        out.f64(p.y);
        out.f64(p.z);
    }
}

void AppServer::call_getfiled(Application& app, channel::Reader& in)
{
    std::string title(in.bytes());
    std::string preset(in.bytes());
    std::string extension(in.bytes());
    in.i32();  // flags: any name is taken as typed
    if (!in.ok()) return;
    std::string path;
    int status = front_.ask_file(title, preset, extension, path);
    channel::Writer& out = app.answer();
    out.i32(status);
    if (status == RTNORM) out.bytes(path);
}

}  // namespace cadhost
