// What the person at the host sees and answers. The session asks through
// this for everything an application's call shows or asks, so that a CAD
// program that hosts the session can show it its own way; ConsoleFrontend
// serves the terminal and scripts.
#pragma once

#include <string>
#include <string_view>

#include "drawing.h"

namespace cadhost {

namespace dcl {
class Dialog;
struct DialogIO;
}  // namespace dcl

class Frontend {
public:
    virtual ~Frontend() = default;
    // Shows text an application prints (Latin-1 bytes).
    virtual void print(std::string_view latin1) = 0;
    // Shows an alert; returns once the user has seen it.
    virtual void alert(const std::string& latin1) = 0;
    // A text (whole line when cronly, else up to the first space): RTNORM or RTCAN.
    virtual int ask_string(const std::string& prompt, bool cronly, std::string& reply) = 0;
    // A short integer: RTNORM, RTNONE for an empty reply, or RTCAN.
    virtual int ask_int(const std::string& prompt, int& value) = 0;
    // A point: RTNORM, RTNONE for an empty reply, or RTCAN.
    virtual int ask_point(const std::string& prompt, Point& point) = 0;
    // The file dialog: RTNORM with a path, RTCAN, or RTERROR when no name was given.
    virtual int ask_file(const std::string& title, const std::string& preset, const std::string& extension,
                         std::string& path) = 0;
    // Runs a dialog until it ends and returns its status (negative: it cannot run);
    // io runs the application's tile actions.
    virtual int run_dialog(dcl::Dialog& dialog, int handle, dcl::DialogIO& io) = 0;
};

}  // namespace cadhost
