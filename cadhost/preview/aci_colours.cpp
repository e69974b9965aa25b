#include "aci_colours.h"

#include <algorithm>
#include <cmath>

namespace cadhost::preview {
namespace {

// 1-9: red, yellow, green, cyan, blue, magenta, white, dark and light grey.
constexpr Rgb fixed_colours[10] = {{0, 0, 0},       {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                                   {0, 255, 255},   {0, 0, 255},    {255, 0, 255}, {255, 255, 255},
                                   {128, 128, 128}, {192, 192, 192}};
// 250-255: six greys from dark to white.
constexpr std::uint8_t greys[6] = {51, 80, 105, 130, 190, 255};
// 10-249 in rows of ten: hue (row - 1) * 15 degrees; in each row the value
// falls in five steps, and every odd index is the half-saturated shade.
constexpr double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};

Rgb hsv(double hue_deg, double saturation, double value)
{
    double max = 255 * value;
    double min = max * (1 - saturation);
    double sector = hue_deg / 60;
    int k = static_cast<int>(sector);
    double f = sector - k;
    double rising = min + (max - min) * f;
    double falling = max - (max - min) * f;
    // Which of max, rising, falling and min each of red, green and blue takes, by sector.
    constexpr int picks[6][3] = {{0, 1, 3}, {2, 0, 3}, {3, 0, 1}, {3, 2, 0}, {1, 3, 0}, {0, 3, 2}};
    const double levels[4] = {max, rising, falling, min};
    const int* pick = picks[k % 6];
    const double rgb[3] = {levels[pick[0]], levels[pick[1]], levels[pick[2]]};
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::floor(v + 1e-9)); };
    return {byte(rgb[0]), byte(rgb[1]), byte(rgb[2])};
}

std::array<Rgb, 256> make_table()
{
    std::array<Rgb, 256> t{};
    for (int i = 0; i < 10; ++i) t[i] = fixed_colours[i];
    for (int i = 10; i < 250; ++i) t[i] = hsv((i / 10 - 1) * 15.0, i % 2 ? 0.5 : 1.0, values[(i % 10) / 2]);
    for (int i = 250; i < 256; ++i) t[i] = {greys[i - 250], greys[i - 250], greys[i - 250]};
    return t;
}

const std::array<Rgb, 256> table = make_table();

double linear(std::uint8_t channel)
{
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The channel value of a linear light level, rounded down or up.
std::uint8_t encoded(double level, bool round_up)
{
    double c = level <= 0.0031308 ? level * 12.92 : 1.055 * std::pow(level, 1 / 2.4) - 0.055;
    double v = std::clamp(c * 255, 0.0, 255.0);
    return static_cast<std::uint8_t>(round_up ? std::ceil(v - 1e-9) : std::floor(v + 1e-9));
}

double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

// The colour scaled toward black (or mixed toward white) in linear light to
// the luminance `target`; rounding goes the way that keeps the contrast.
Rgb toward(Rgb c, double target, bool lighter)
{
    double l = luminance(c);
    auto level = [&](std::uint8_t channel) {
        double v = linear(channel);
        return lighter ? v + (1 - v) * (target - l) / (1 - l) : v * target / l;
    };
    return {encoded(level(c.r), lighter), encoded(level(c.g), lighter), encoded(level(c.b), lighter)};
}

}  // namespace

Rgb aci_colour(int index) { return table[index >= 1 && index <= 255 ? index : white_index]; }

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

double contrast(Rgb a, Rgb b)
{
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb drawn_colour(int index, bool black_page)
{
    if (index < 1 || index > 255 || index == white_index)
        return black_page ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    return readable_colour(table[index], black_page);
}

Rgb readable_colour(Rgb c, bool black_page)
{
    // The luminance at which the contrast is exactly min_contrast.
    double edge = black_page ? min_contrast * 0.05 - 0.05 : 1.05 / min_contrast - 0.05;
    double l = luminance(c);
    if (black_page ? l >= edge : l <= edge) return c;
    return toward(c, black_page ? edge * (1 + 1e-6) : edge * (1 - 1e-6),
                  black_page);  // rounding stays inside
}

}  // namespace cadhost::preview
