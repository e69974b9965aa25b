// A fresh host folder, as a host looks before the importer is installed.
#pragma once

#include <optional>
#include <string>

namespace cadhost {

// Makes dir (and its missing parents) a host folder: an empty autoload list
// and the host's menu acad.mnu with the submenu an installer adds its item
// to. Files already there are kept: nullopt when made, else why not.
std::optional<std::string> make_host_folder(const std::string& dir);

}  // namespace cadhost
