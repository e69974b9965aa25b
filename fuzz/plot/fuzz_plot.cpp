// libFuzzer target: one interpreter run (reader and every handler behind the
// dispatch table) over the input bytes, against the in-process test host.
// The first byte's lowest bit chooses standard or freehand rendering, its
// next bit plotter-true scale, the one after that plotter-true drawing.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fake_ads.h"
#include "hpgl.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    fake_ads::reset();
    fake_ads::set_count_only(true);
    std::FILE* plot = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (plot == nullptr) return 0;
    importer_settings.true_scale = (data[0] >> 1) & 1;
    importer_settings.true_drawing = (data[0] >> 2) & 1;
    interpret_plot_file(plot, data[0] & 1, 15);
    std::fclose(plot);
    release_pe_buffer();
    // Everything the run allocated is freed within it, or libFuzzer runs the
    // input again to look for a leak.
    fake_ads::reset();
    return 0;
}
