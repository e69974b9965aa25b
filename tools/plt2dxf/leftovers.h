// What a plt2dxf that was killed left behind: its working folders in the
// temporary folder and the files beside outputs that it wrote into. Both
// carry its process id in their names, so that a later run can tell them
// from anything else and remove them once their owner is gone.
#pragma once

#include <string>

namespace plt2dxf {

// Where working folders go: $TMPDIR, else /tmp. Examined only by making a
// folder there, so that a missing or unwritable one is named with its reason.
std::string temp_folder();

// Begins the names of this process's working folders and, after a ".", of
// the files beside its outputs: "plt2dxf-PID-".
std::string own_mark();

// The template of this process's next working folder, for mkdtemp.
std::string work_folder_template();
// The name a working folder takes when it is kept: without a process id, so
// that no later run takes it for a leftover.
std::string kept_name(const std::string& work);

// Removes from folder what a plt2dxf that no longer runs left there: working
// folders (own_mark() and six characters) and files beside outputs (".",
// the mark, eight hexadecimal digits, an extension), of this user only.
void remove_leftovers(const std::string& folder);

}  // namespace plt2dxf
