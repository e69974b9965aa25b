// libFuzzer target: one interpreter run whose calls go to the host's entity
// rules and drawing commands (not a count-only stand-in), then the host's
// extents and listing of what was stored. The first byte's lowest bit
// chooses standard or freehand rendering, its next bit plotter-true scale,
// the one after that plotter-true drawing; the second byte is the freehand
// percent.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "drawing_host.h"
#include "hpgl.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    std::FILE* plot = fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "rb");
    if (plot == nullptr) return 0;
    importer_settings.true_scale = (data[0] >> 1) & 1;
    importer_settings.true_drawing = (data[0] >> 2) & 1;
    interpret_plot_file(plot, data[0] & 1, data[1] % 101);
    std::fclose(plot);
    release_pe_buffer();
    fuzz::finish_drawing();
    return 0;
}
