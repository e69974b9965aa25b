// DXF files of the host's drawing: a writer (R12 or R2000) and a reader.
#pragma once

#include <string>
#include <vector>

#include "drawing.h"
#include "file_replacement.h"

namespace cadhost::dxf {

enum class Version { R12, R2000 };

class SaveAhead;

// Writes the drawing as a DXF file of the given version. Throws std::runtime_error
// with the reason when the file cannot be written; never leaves a half-written file.
// The parts that ahead formatted while the drawing was made are written out as
// they are where they still hold (and ahead formats no more).
void write(const Drawing&, const std::string& path, Version version = Version::R12,
           host::Place place = host::Place::replace, SaveAhead* ahead = nullptr);

struct ReadReport {
    bool ok = false;
    std::string error;                 // file, line and problem when !ok
    std::vector<std::string> skipped;  // entity types not held, e.g. "3 HATCH"
};

// Reads a DXF file into `out` (cleared first). A broken file gives ok=false and
// leaves `out` empty.
ReadReport read(const std::string& path, Drawing& out);

}  // namespace cadhost::dxf
