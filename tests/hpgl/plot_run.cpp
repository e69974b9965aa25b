#include "plot_run.h"

#include <gtest/gtest.h>

#include "crt_rand.h"
#include "fake_ads.h"
#include "handlers.h"
#include "hpgl.h"
#include "settings.h"

void load_interpreter()
{
    release_pe_buffer();
    char* instruction = interpreter_state.instruction;
    size_t capacity = interpreter_state.instruction_capacity;
    interpreter_state = interpreter_state_t{};
    interpreter_state.instruction = instruction;
    interpreter_state.instruction_capacity = capacity;
    interpreter_state.pe_base = 64;
    interpreter_state.pe_pen_up = 1;
    importer_settings = importer_settings_t{0, 15, 1, {0.0, 0.0, 0.0}};
    crt_srand(1);
    fake_ads::reset();
}

std::FILE* open_bytes(const std::string& bytes)
{
    // fmemopen needs a writable buffer; the stream is only read.
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    EXPECT_NE(f, nullptr);
    return f;
}

std::vector<std::string> run_plot(const std::string& bytes, int render_mode, int deviation_percent)
{
    std::FILE* f = open_bytes(bytes);
    if (f == nullptr) return {};
    interpret_plot_file(f, render_mode, deviation_percent);
    std::fclose(f);
    release_pe_buffer();
    return fake_ads::calls("entmake");
}

std::string line(double x1, double y1, double x2, double y2)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "entmake LINE 10=(%.10g,%.10g,0) 11=(%.10g,%.10g,0)", x1, y1, x2, y2);
    return buf;
}
