// One import into a LibreCAD document: a host session on the user's host
// folder runs the import command with the given front end, while a mirror
// copies the host's drawing into the document.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "extents.h"
#include "frontend.h"

class Document_Interface;

namespace tarvok_librecad {

struct ImportResult {
    bool ran = false;             // the import command ran (its own alerts say how it went)
    std::size_t entities = 0;     // entities copied into the document
    bool stopped = false;         // the user cancelled the copy
    bool limits_changed = false;  // the import set limits, which the document cannot take
    // the layers that got entities, in the drawing's order, with how many each
    std::vector<std::pair<std::string, std::size_t>> per_layer;
    cadhost::Extents extents;  // the area the imported entities cover
    // when the first change reached the document (after the dialogs), if one did
    std::optional<std::chrono::steady_clock::time_point> copy_started;
};

// Fills user_dir from host_dir (the folder the installer prepared) where it
// lacks a file, so the user's own settings stay; false with the reason in error.
bool prepare_user_dir(const std::string& host_dir, const std::string& user_dir, std::string& error);

// The drive map (as DOSFS_DRIVES holds it) under which the host folder's
// paths name the installed importer: its drive letter on the folder above it.
std::string host_drives(const std::string& host_dir, char drive);

// Runs the import command of the importer that user_dir's autoload list
// names, with the drive map set meanwhile. Host messages go to log; progress
// is called every few thousand entities and returns false to stop the copy.
ImportResult run_import(const std::string& user_dir, const std::string& drives, Document_Interface& doc,
                        cadhost::Frontend& front, std::ostream& log,
                        std::function<bool(std::size_t)> progress);

}  // namespace tarvok_librecad
