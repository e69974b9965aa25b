// What a file holds, by its first bytes, not its name: a plot (HPGL or
// HP-GL/2, alone or inside PCL or PJL), one of the files plt2dxf itself
// writes (DXF, PNG, SVG, PDF), or something else.
#pragma once

#include <string>
#include <string_view>

namespace plt2dxf {

enum class Content { plot, own_output, other };

// What the bytes that begin a file say it is.
Content content_of_bytes(std::string_view head);

// What the file at path holds, by its first bytes; other when it cannot be read.
Content content_of(const std::string& path);

// Why a file that is no plot is not imported.
inline constexpr char not_a_plot_msg[] = "not a plot file";

}  // namespace plt2dxf
