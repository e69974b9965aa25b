#include "options.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "long_options.h"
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
    "  --preview-size WxH       pictures fit in W x H pixels (PNG) or points (SVG, PDF),\n"
    "                           each 1 to 8192 (default 1600 pixels, 842 points)\n"
    "  --background COLOUR      white (default) or black page of the pictures; colours too\n"
    "                           close to it are drawn darker or lighter, to a contrast of 3:1\n"
    "  --monochrome             pictures in black on white (white on black)\n"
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
    "Values follow their option or an equals sign (--save=OUT.dxf); a long option may be\n"
    "abbreviated to an unambiguous beginning (--scr for --script).\n"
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

constexpr char needs_value_msg[] = " needs a value";
constexpr char option_msg[] = "option ";
constexpr char unknown_argument_msg[] = "unknown argument ";
constexpr char bad_drive_msg[] = "--drive wants LETTER=DIR, not ";
constexpr char bad_set_msg[] = "--set wants VAR=VALUE, not ";
constexpr char bad_app_timeout_msg[] = "--app-timeout wants a number of seconds above 0, not ";
constexpr char bad_dxf_version_msg[] = "--dxf-version is R12 or R2000, not ";

// Keys of the options without a short letter.
enum Key {
    key_open = 256,
    key_load,
    key_script,
    key_save,
    key_save_into,
    key_preview,
    key_preview_into,
    key_dump,
    key_drive,
    key_support,
    key_cwd,
    key_set,
    key_transcript,
    key_new_hostdir,
    key_dxf_version,
    key_app_timeout,
    key_refuse_defun,
    key_summary,
    key_version,
    key_preview_size,
    key_background,
    key_monochrome
};

constexpr option long_options[] = {{"open", required_argument, nullptr, key_open},
                                   {"load", required_argument, nullptr, key_load},
                                   {"script", required_argument, nullptr, key_script},
                                   {"save", required_argument, nullptr, key_save},
                                   {"save-into", required_argument, nullptr, key_save_into},
                                   {"preview", required_argument, nullptr, key_preview},
                                   {"preview-into", required_argument, nullptr, key_preview_into},
                                   {"preview-size", required_argument, nullptr, key_preview_size},
                                   {"background", required_argument, nullptr, key_background},
                                   {"monochrome", no_argument, nullptr, key_monochrome},
                                   {"dump", required_argument, nullptr, key_dump},
                                   {"drive", required_argument, nullptr, key_drive},
                                   {"support", required_argument, nullptr, key_support},
                                   {"cwd", required_argument, nullptr, key_cwd},
                                   {"set", required_argument, nullptr, key_set},
                                   {"transcript", required_argument, nullptr, key_transcript},
                                   {"new-hostdir", required_argument, nullptr, key_new_hostdir},
                                   {"dxf-version", required_argument, nullptr, key_dxf_version},
                                   {"app-timeout", required_argument, nullptr, key_app_timeout},
                                   {"refuse-defun", required_argument, nullptr, key_refuse_defun},
                                   {"summary", required_argument, nullptr, key_summary},
                                   {"help", no_argument, nullptr, 'h'},
                                   {"version", no_argument, nullptr, key_version},
                                   {nullptr, 0, nullptr, 0}};

bool split_assignment(const std::string& text, std::string& key, std::string& value)
{
    std::size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

// Takes one option into o; false with the reason in error.
bool take_option(int key, const std::string& value, Options& o, std::string& error)
{
    std::string name, rest;
    switch (key) {
    case 'h': o.help = true; break;
    case key_version: o.version = true; break;
    case key_open: o.open = value; break;
    case key_script: o.script = value; break;
    case key_save:
    case key_save_into:
        o.save = value;
        o.save_into = key == key_save_into;
        break;
    case key_preview:
    case key_preview_into:
        if (!preview::is_preview_path(value)) {  // refused before any work, not after it
            error = value + preview::unknown_format_msg;
            return false;
        }
        o.preview = value;
        o.preview_into = key == key_preview_into;
        break;
    case key_preview_size: {
        auto size = preview::parse_size(value);
        if (!size) {
            error = preview::bad_size_msg + value;
            return false;
        }
        o.preview_style.size = size;
        break;
    }
    case key_background: {
        auto black = preview::parse_background(value);
        if (!black) {
            error = preview::bad_background_msg + value;
            return false;
        }
        o.preview_style.black = *black;
        break;
    }
    case key_monochrome: o.preview_style.monochrome = true; break;
    case key_dump: o.dump = value; break;
    case key_summary: o.summary = value; break;
    case key_cwd: o.cwd = value; break;
    case key_transcript: o.transcript = value; break;
    case key_new_hostdir: o.new_hostdir = value; break;
    case key_load: o.load.push_back(value); break;
    case key_support: o.support.push_back(value); break;
    case key_refuse_defun: o.refuse_defun.push_back(value); break;
    case key_drive:
        if (!split_assignment(value, name, rest) || name.size() != 1 ||
            !std::isalpha(static_cast<unsigned char>(name[0]))) {
            error = bad_drive_msg + value;
            return false;
        }
        o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))), rest);
        break;
    case key_set:
        if (!split_assignment(value, name, rest)) {
            error = bad_set_msg + value;
            return false;
        }
        o.set.emplace_back(name, rest);
        break;
    case key_app_timeout: {
        char* end = nullptr;
        double s = std::strtod(value.c_str(), &end);
        if (end == value.c_str() || *end || !std::isfinite(s) || s <= 0) {
            error = bad_app_timeout_msg + value;
            return false;
        }
        o.app_timeout = s;
        break;
    }
    case key_dxf_version:
        if (value != "R12" && value != "R2000") {
            error = bad_dxf_version_msg + value;
            return false;
        }
        o.r2000 = value == "R2000";
        break;
    }
    return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& o, std::string& error)
{
    std::vector<std::string> operands;
    auto take = [&o](int key, const char* value, const std::string& name, std::string& why) {
        if (!value) {
            why = option_msg + name + needs_value_msg;
            return false;
        }
        return take_option(key, value, o, why);
    };
    if (!read_options(argc, argv, "h", long_options, take, operands, error)) return false;
    if (!operands.empty()) {
        error = unknown_argument_msg + operands.front();
        return false;
    }
    return true;
}

}  // namespace cadhost
