// Showing a dialog as a text form and driving it by input lines.
#pragma once

#include "dcl.h"
#include "dialog.h"

#include <string>

namespace cadhost::dcl {

// The form: a title line, then one line per tile with its key, type, label and value.
std::string format_form(const Dialog& dialog);

// Runs the dialog until OK, Cancel, an action's done(), ^C or the end of input;
// returns the end status.
int run_dialog(Dialog& dialog, int handle, DialogIO& io);

}  // namespace cadhost::dcl
