// The DXF reader's entry point for data already in memory (used by read() and fuzzing).
#pragma once

#include <string>
#include <string_view>

#include "dxf.h"

namespace cadhost::dxf {

// Reads DXF text from `data`; `name` is the file named in messages.
ReadReport read_data(std::string_view data, const std::string& name, Drawing& out);

}  // namespace cadhost::dxf
