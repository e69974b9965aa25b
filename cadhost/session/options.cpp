#include "options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "preview_format.h"

namespace cadhost {

const char* const usage_text =
    "usage: cadhost [OPTION]...\n"
    "The stand-in CAD host: loads ADS applications, serves their calls, keeps the drawing.\n"
    "\n"
    "  --open DRAWING.dxf       start with this drawing instead of an empty one\n"
    "  --load APP               load this application after the autoload list (repeatable)\n"
    "  --script FILE.scr        take the input from this file, one line per answer\n"
    "  --save OUT.dxf           write the drawing as DXF when the session ends\n"
    "  --save-into FILE         as --save, into an existing file as it is, not replacing\n"
    "                           it (for a caller that made the file and moves it)\n"
    "  --preview OUT.png        write a picture (.png, .svg or .pdf) when the session ends\n"
    "  --preview-into FILE.png  as --preview, into an existing file as --save-into does\n"
    "  --dump OUT.json          write the drawing's JSON listing when the session ends\n"
    "  --drive A=DIR            map drive letter A: to DIR for the applications (repeatable)\n"
    "  --support DIR            look for files in DIR after the current directory (repeatable)\n"
    "  --cwd DIR                run in DIR; its APPLOAD.DFS and menu are read at start\n"
    "  --set VAR=VALUE          set a system variable before the start (repeatable)\n"
    "  --transcript FILE        record the whole session in FILE\n"
    "  --dxf-version R12|R2000  DXF version of --save and SAVEAS (default R12)\n"
    "  --app-timeout SECONDS    stop an application that does not answer for this long\n"
    "  --refuse-defun NAME      refuse an application's registration of command NAME\n"
    "  --summary FILE           write the drawing's entity count when the session ends\n"
    "  --new-hostdir DIR        make DIR a fresh host folder (an empty APPLOAD.DFS and a\n"
    "                           menu acad.mnu) for an installer, and exit\n"
    "  -h, --help               show this help and exit\n"
    "  --version                show the version and exit\n"
    "\n"
    "Without --script and with a terminal on stdin the session is interactive: type HELP\n"
    "(or F1) at \"Command: \". Lines are edited: Up/Down go through the history (kept in\n"
    ".cadhost_history of the current folder), Tab completes commands and file names, an\n"
    "empty Enter repeats the last command. Ctrl-C cancels, a second one at an idle prompt\n"
    "ends the session.\n"
    "Exit status: 0 done; 1 the host's own failure (an unreadable script or drawing, an\n"
    "output it cannot write); 2 bad usage; 3 an application was lost (it ended\n"
    "unexpectedly, did not respond within --app-timeout, or could not start as an ADS\n"
    "application): the outputs hold what it made; 4 a script's command failed (an\n"
    "alert, an application's error, an unknown command, a host command such as SAVEAS\n"
    "that could not be done) or a signal cut it short.\n";

namespace {

constexpr char option_msg[] = "option ";
constexpr char needs_value_msg[] = " needs a value";
constexpr char unknown_argument_msg[] = "unknown argument ";
constexpr char unknown_option_msg[] = "unknown option ";
constexpr char bad_drive_msg[] = "--drive wants LETTER=DIR, not ";
constexpr char bad_set_msg[] = "--set wants VAR=VALUE, not ";
constexpr char bad_app_timeout_msg[] = "--app-timeout wants a number of seconds above 0, not ";
constexpr char bad_dxf_version_msg[] = "--dxf-version is R12 or R2000, not ";

bool split_assignment(const std::string& text, std::string& key, std::string& value)
{
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

// What one option with a value did: taken, refused for its value (error says why), or not known.
enum class Outcome { taken, refused, unknown };

Outcome apply_valued_option(const std::string& opt, const std::string& value, Options& o, std::string& error)
{
    std::string key, rest;
    if (opt == "--open") o.open = value;
    else if (opt == "--script") o.script = value;
    else if (opt == "--save" || opt == "--save-into") {
        o.save = value;
        o.save_into = opt == "--save-into";
    }
    else if (opt == "--preview" || opt == "--preview-into") {
        if (!preview::is_preview_path(value)) {  // refused before any work, not after it
            error = value + preview::unknown_format_msg;
            return Outcome::refused;
        }
        o.preview = value;
        o.preview_into = opt == "--preview-into";
    }
    else if (opt == "--dump") o.dump = value;
    else if (opt == "--summary") o.summary = value;
    else if (opt == "--cwd") o.cwd = value;
    else if (opt == "--transcript") o.transcript = value;
    else if (opt == "--new-hostdir") o.new_hostdir = value;
    else if (opt == "--load") o.load.push_back(value);
    else if (opt == "--support") o.support.push_back(value);
    else if (opt == "--refuse-defun") o.refuse_defun.push_back(value);
    else if (opt == "--drive") {
        if (!split_assignment(value, key, rest) || key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0]))) {
            error = bad_drive_msg + value;
            return Outcome::refused;
        }
        o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))), rest);
    } else if (opt == "--set") {
        if (!split_assignment(value, key, rest)) {
            error = bad_set_msg + value;
            return Outcome::refused;
        }
        o.set.emplace_back(key, rest);
    } else if (opt == "--app-timeout") {
        char* end = nullptr;
        double s = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end || !std::isfinite(s) || s <= 0) {
            error = bad_app_timeout_msg + value;
            return Outcome::refused;
        }
        o.app_timeout = s;
    } else if (opt == "--dxf-version") {
        if (value != "R12" && value != "R2000") {
            error = bad_dxf_version_msg + value;
            return Outcome::refused;
        }
        o.r2000 = value == "R2000";
    } else {
        return Outcome::unknown;
    }
    return Outcome::taken;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& o, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (opt == "--help" || opt == "-h") {
            o.help = true;
            continue;
        }
        if (opt == "--version") {
            o.version = true;
            continue;
        }
        if (opt.compare(0, 2, "--") != 0) {
            error = unknown_argument_msg + opt;
            return false;
        }
        // an unknown option last on the line is unknown, not short of a value
        bool has_value = i + 1 < argc;
        Options scratch;
        Outcome outcome = apply_valued_option(opt, has_value ? argv[i + 1] : "", has_value ? o : scratch, error);
        if (outcome == Outcome::unknown) {
            error = unknown_option_msg + opt;
            return false;
        }
        if (!has_value) {
            error = option_msg + opt + needs_value_msg;
            return false;
        }
        if (outcome == Outcome::refused) return false;
        ++i;
    }
    return true;
}

}  // namespace cadhost
