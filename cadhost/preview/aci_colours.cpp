#include "aci_colours.h"

#include <cmath>

namespace cadhost::preview {
namespace {

// 1-9: red, yellow, green, cyan, blue, magenta, white, dark and light grey.
constexpr Rgb fixed_colours[10] = {{0, 0, 0},       {255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                   {0, 255, 255},   {0, 0, 255},   {255, 0, 255}, {255, 255, 255},
                                   {128, 128, 128}, {192, 192, 192}};
// 250-255: six greys from dark to white.
constexpr std::uint8_t greys[6] = {51, 80, 105, 130, 190, 255};
// 10-249 in rows of ten: hue (row - 1) * 15 degrees; in each row the value
// falls in five steps, and every odd index is the half-saturated shade.
constexpr double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
constexpr int white_index = 7;

Rgb hsv(double hue_deg, double saturation, double value)
{
    double max = 255 * value;
    double min = max * (1 - saturation);
    double sector = hue_deg / 60;
    int k = static_cast<int>(sector);
    double f = sector - k;
    double rising = min + (max - min) * f;
    double falling = max - (max - min) * f;
    double rgb[3];
    switch (k % 6) {
    case 0: rgb[0] = max; rgb[1] = rising; rgb[2] = min; break;
    case 1: rgb[0] = falling; rgb[1] = max; rgb[2] = min; break;
    case 2: rgb[0] = min; rgb[1] = max; rgb[2] = rising; break;
    case 3: rgb[0] = min; rgb[1] = falling; rgb[2] = max; break;
    case 4: rgb[0] = rising; rgb[1] = min; rgb[2] = max; break;
    default: rgb[0] = max; rgb[1] = min; rgb[2] = falling; break;
    }
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::floor(v + 1e-9)); };
    return {byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

std::array<Rgb, 256> make_table()
{
    std::array<Rgb, 256> t{};
    for (int i = 0; i < 10; ++i) t[i] = fixed_colours[i];
    for (int i = 10; i < 250; ++i)
        t[i] = hsv((i / 10 - 1) * 15.0, i % 2 ? 0.5 : 1.0, values[(i % 10) / 2]);
    for (int i = 250; i < 256; ++i) t[i] = {greys[i - 250], greys[i - 250], greys[i - 250]};
    return t;
}

const std::array<Rgb, 256> table = make_table();

}  // namespace

Rgb aci_colour(int index)
{
    return table[index >= 1 && index <= 255 ? index : white_index];
}

int nearest_aci(Rgb c)
{
    if (c.r == 0 && c.g == 0 && c.b == 0) return white_index;  // the host's foreground, black on paper
    int best = 1;
    long best_distance = -1;
    for (int i = 1; i <= 255; ++i) {
        long dr = table[i].r - c.r, dg = table[i].g - c.g, db = table[i].b - c.b;
        long distance = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

Rgb drawn_colour(int index)
{
    if (index < 1 || index > 255 || index == white_index) return {0, 0, 0};
    return table[index];
}

}  // namespace cadhost::preview
