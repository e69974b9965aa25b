// An in-process host for unit tests and benchmarks: every ads_* call is
// recorded as one line of text, and input calls take scripted replies.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace fake_ads {

// Forgets everything: log, replies, layers, variables, files, dialogs.
void reset();

// The calls made since the last reset, one line each, for example
//   entmake LINE 10=(20,20,0) 11=(30,20,0)
//   command "_.LAYER" "_MA" short:1 "_col" "1" short:1 ""
//   tblsearch LAYER 1
//   alert Plotdatei muss angegeben werden.\n   (text as given, escapes kept raw)
const std::vector<std::string>& log();
// The log lines that start with the given word.
std::vector<std::string> calls(const std::string& word);

// Only count calls, keep no log (for benchmarks).
void set_count_only(bool on);
long call_count();

// Replies for ads_getstring, ads_getint, ads_getpoint ("x,y" or "x,y,z") and
// ads_getfiled, taken in order; "^C" cancels, "" is Enter.
void push_reply(const std::string& reply);

// System variables (short or string); FILEDIA 1, CMDECHO 1 after reset.
void set_var_short(const std::string& name, int value);
void set_var_string(const std::string& name, const std::string& value);
int var_short(const std::string& name);

// ads_findfile answers: name -> path; other names are not found.
void set_file(const std::string& name, const std::string& path);

// Layers the layer table holds ("0" after reset); "_.LAYER" "_MA" adds.
void add_layer(const std::string& name);
const std::set<std::string>& layers();

// ads_getfuncode answers this code.
void set_funcode(int code);

// ads_defun of this name answers RTERROR.
void refuse_defun(const std::string& name);

// Dialogs: ads_load_dialog succeeds for files set here, naming their dialogs;
// ads_start_dialog plays the next script: "KEY" runs KEY's action, "KEY=V"
// sets the tile to V and runs its action with value V, "accept" ends with 1,
// "cancel" with 0; a done_dialog from an action ends with its status.
void set_dialog_file(const std::string& path, const std::vector<std::string>& dialogs);
void push_dialog_script(const std::vector<std::string>& actions);
std::string tile(const std::string& key);  // last value set in the running or last dialog

}  // namespace fake_ads
