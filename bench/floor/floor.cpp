// The floor of a plain HPGL import: one process that reads the plot whole,
// converts its numbers with from_chars into the host's drawing and saves it
// with the host's DXF writer, formatting ahead on the same threads while it
// reads: the same DXF bytes as plt2dxf's on plots of pen moves alone, with
// none of the importer's checks, no second process and no channel. It knows
// pen moves and pens only (IN, SP, PU, PD, PA, PR); labels and every other
// instruction are passed over.
//   usage: bench_floor PLOT OUT.dxf
#include <cctype>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "drawing.h"
#include "dxf.h"
#include "save_ahead.h"

namespace {

constexpr double plotter_unit = 0.025;  // mm, as the importer converts
constexpr char label_end = '\x03';
constexpr int highest_colour = 255;

// The pen as the importer draws: positions in drawing units, a relative
// move added there, a layer per pen in the pen's colour.
struct Plotter {
    cadhost::Drawing& drawing;
    cadhost::dxf::SaveAhead& ahead;
    double x = 0, y = 0;
    bool down = false, relative = false;
    long lines = 0;

    void move(double px, double py)
    {
        double nx = px * plotter_unit, ny = py * plotter_unit;
        if (relative) {
            nx += x;
            ny += y;
        }
        if (down) {
            drawing.add_line({x + 0.0, y + 0.0, 0.0}, {nx + 0.0, ny + 0.0, 0.0});
            ahead.take(drawing);
            ++lines;
        }
        x = nx;
        y = ny;
    }

    void select_pen(int pen)
    {
        if (pen == 0) pen = 1;
        const std::string name = std::to_string(pen);
        if (!drawing.find_layer(name)) {
            std::uint32_t layer = drawing.make_layer(name);
            if (pen >= 1 && pen <= highest_colour) drawing.set_colour(layer, pen);
        }
        drawing.set_current_layer(*drawing.find_layer(name));
    }
};

bool is_number_start(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_floor PLOT OUT.dxf\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::string plot;
    char block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) plot.append(block, n);
    std::fclose(in);

    cadhost::Drawing drawing;
    cadhost::dxf::SaveAhead ahead(false);
    Plotter p{drawing, ahead};
    const char* s = plot.data();
    const char* end = s + plot.size();
    std::vector<double> params;
    while (s < end) {
        if (*s == '\x1b') {  // device control: the rest of the line
            while (s < end && *s != '\n') ++s;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(*s)) || s + 1 >= end ||
            !std::isalpha(static_cast<unsigned char>(s[1]))) {
            ++s;
            continue;
        }
        char a = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        char b = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        s += 2;
        if (a == 'L' && b == 'B') {
            while (s < end && *s != label_end) ++s;
            continue;
        }
        params.clear();
        while (s < end && !std::isalpha(static_cast<unsigned char>(*s)) && *s != ';') {
            if (is_number_start(*s)) {
                if (*s == '+') ++s;
                double v = 0;
                auto r = std::from_chars(s, end, v);
                if (r.ec != std::errc()) {
                    ++s;
                    continue;
                }
                params.push_back(v);
                s = r.ptr;
            } else {
                ++s;
            }
        }
        if (a == 'P' && (b == 'U' || b == 'D' || b == 'A' || b == 'R')) {
            if (b == 'U') p.down = false;
            if (b == 'D') p.down = true;
            if (b == 'A') p.relative = false;
            if (b == 'R') p.relative = true;
            for (std::size_t i = 0; i + 1 < params.size(); i += 2) p.move(params[i], params[i + 1]);
        } else if (a == 'S' && b == 'P') {
            p.select_pen(params.empty() ? 0 : static_cast<int>(params[0]));
        } else if (a == 'I' && b == 'N') {
            p.down = p.relative = false;
            p.x = p.y = 0;
        }
    }
    try {
        cadhost::dxf::write(drawing, argv[2], cadhost::dxf::Version::R12, host::Place::replace, &ahead);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_floor: %s\n", e.what());
        return 1;
    }
    std::printf("%ld lines\n", p.lines);
    return 0;
}
