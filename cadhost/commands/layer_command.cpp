// "_.LAYER": make, colour, weigh and set layers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "aci_colours.h"
#include "ads.h"
#include "command_runners.h"

namespace cadhost {

namespace {

constexpr char layer_name_what[] = "layer name";
constexpr char colour_what[] = "colour number";
constexpr char layer_list_what[] = "layer names for the colour";
constexpr char lineweight_what[] = "lineweight in millimetres";
constexpr char weight_list_what[] = "layer names for the lineweight";
constexpr char bad_lineweight[] = "lineweight must be 0 to 2.11 mm, got ";
constexpr char lineweight_kept[] = "; the layers keep their lineweight";
constexpr char bad_name[] = "invalid layer name: \"";
constexpr char no_such_layer[] = "no such layer: \"";
constexpr char bad_colour[] = "colour must be a whole number from 1 to 255, got ";
constexpr char colour_kept[] = "; the layers keep their colour";
constexpr char quote_end[] = "\"";
constexpr char true_colour_what[] = "true colour red,green,blue";
constexpr char bad_true_colour[] =
    "true colour must be three whole numbers from 0 to 255 as red,green,blue, got \"";
constexpr char linetype_what[] = "linetype name";
constexpr char linetype_list_what[] = "layer names for the linetype";
constexpr char no_such_linetype[] = "no such linetype: \"";
constexpr char continuous_name[] = "CONTINUOUS";

// What the command does to the layer table; the drawing takes it over only
// when every option was valid. Only the changes are kept, not a copy of the
// table: a drawing may hold a great many layers.
struct LayerTable {
    const Drawing& drawing;
    std::uint32_t current = 0;
    std::vector<Layer> added;  // after the drawing's layers
    // existing layer, new colour and true colour (no_true_colour: an index only), in the order given
    std::vector<std::pair<std::uint32_t, std::pair<int, int>>> coloured;
    std::vector<std::pair<std::uint32_t, int>> weighted;  // existing layer, new lineweight
    std::vector<std::pair<std::uint32_t, int>> typed;     // existing layer, new linetype

    std::optional<std::uint32_t> find(const std::string& name) const
    {
        if (std::optional<std::uint32_t> i = drawing.find_layer(name)) return i;
        for (std::size_t i = 0; i < added.size(); ++i)
            if (same_name(added[i].name, name))
                return static_cast<std::uint32_t>(drawing.layers().size() + i);
        return std::nullopt;
    }

    std::uint32_t existing(const std::string& name) const
    {
        if (std::optional<std::uint32_t> i = find(name)) return *i;
        throw Refusal(no_such_layer + name + quote_end);
    }

    void make(const std::string& name)
    {
        if (!valid_layer_name(name)) throw Refusal(bad_name + name + quote_end);
        std::optional<std::uint32_t> i = find(name);
        if (!i) {
            added.push_back(Layer{name, 7});
            i = static_cast<std::uint32_t>(drawing.layers().size() + added.size() - 1);
        }
        current = *i;
    }

    void set_colour(std::uint32_t layer, int colour, int rgb = Layer::no_true_colour)
    {
        if (layer >= drawing.layers().size()) {
            added[layer - drawing.layers().size()].colour = colour;
            added[layer - drawing.layers().size()].true_colour = rgb;
        } else {
            coloured.push_back({layer, {colour, rgb}});
        }
    }

    void set_linetype(std::uint32_t layer, int linetype)
    {
        if (layer >= drawing.layers().size())
            added[layer - drawing.layers().size()].linetype = linetype;
        else
            typed.emplace_back(layer, linetype);
    }

    void set_lineweight(std::uint32_t layer, int lineweight)
    {
        if (layer >= drawing.layers().size())
            added[layer - drawing.layers().size()].lineweight = lineweight;
        else
            weighted.emplace_back(layer, lineweight);
    }
};

// The colour, or nothing after a note when it is out of range.
std::optional<int> colour_number(TokenReader& in)
{
    std::string given = in.at_end() ? std::string() : describe(in.peek());
    double c = in.number(colour_what);
    if (c < 1 || c > 255 || c != std::floor(c)) {
        in.note(bad_colour + given + colour_kept);
        return std::nullopt;
    }
    return static_cast<int>(c);
}

// The standard lineweight nearest to a width in millimetres (as a real host
// rounds it), or nothing after a note when it is out of range.
std::optional<int> lineweight_value(TokenReader& in)
{
    std::string given = in.at_end() ? std::string() : describe(in.peek());
    double mm = in.number(lineweight_what);
    std::span<const int> weights = host::standard_lineweights();
    if (!(mm >= 0) || mm * 100 > weights.back()) {
        in.note(bad_lineweight + given + lineweight_kept);
        return std::nullopt;
    }
    int best = weights.front();
    for (int w : weights)
        if (std::fabs(w - mm * 100) < std::fabs(best - mm * 100)) best = w;
    return best;
}

// Option words and the shortest spellings the host takes for them.
bool is_option(const std::string& word, const char* full, std::size_t shortest)
{
    return word.size() >= shortest && word.size() <= std::strlen(full) &&
           std::strncmp(word.c_str(), full, word.size()) == 0;
}

// The layers a "_col" or "_LWeight" option names: a comma-separated list of
// existing layers, or "" for the current one.
std::vector<std::uint32_t> named_layers(LayerTable& table, TokenReader& in, const char* what)
{
    if (in.take_enter()) return {table.current};
    std::vector<std::uint32_t> layers;
    std::string list = in.name(what);
    std::size_t i = 0;
    while (true) {
        std::size_t j = list.find(',', i);
        layers.push_back(table.existing(list.substr(i, j == std::string::npos ? j : j - i)));
        if (j == std::string::npos) break;
        i = j + 1;
    }
    return layers;
}

// "R,G,B" as 0xRRGGBB, or nothing when it is not three bytes.
std::optional<int> rgb_value(const std::string& text)
{
    int parts[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end == at || end - at > 3) return std::nullopt;
        parts[i] = std::stoi(text.substr(at, end - at));
        if (parts[i] > 255) return std::nullopt;
        if (i < 2 && (end >= text.size() || text[end] != ',')) return std::nullopt;
        at = end + 1;
        if (i == 2 && end != text.size()) return std::nullopt;
    }
    return parts[0] << 16 | parts[1] << 8 | parts[2];
}

// "_col": a colour, then the layers; "_T" and "R,G,B" in place of the colour
// give a true colour and the nearest colour index. An invalid colour changes
// none of them, so a layer made by "_MA" keeps colour 7.
void colour_layers(LayerTable& table, TokenReader& in)
{
    if (!in.at_end() && in.peek().type == RTSTR && is_option(keyword_of(in.peek().text), "TRUECOLOR", 1)) {
        in.take_keyword();
        std::string text = in.name(true_colour_what);
        std::optional<int> rgb = rgb_value(text);
        if (!rgb) in.note(bad_true_colour + text + quote_end + colour_kept);
        int colour = rgb ? preview::nearest_aci({static_cast<std::uint8_t>(*rgb >> 16),
                                                 static_cast<std::uint8_t>(*rgb >> 8 & 255),
                                                 static_cast<std::uint8_t>(*rgb & 255)})
                         : 0;
        for (std::uint32_t layer : named_layers(table, in, layer_list_what))
            if (rgb) table.set_colour(layer, colour, *rgb);
        return;
    }
    std::optional<int> colour = colour_number(in);
    for (std::uint32_t layer : named_layers(table, in, layer_list_what))
        if (colour) table.set_colour(layer, *colour);
}

// "_LType": a linetype the drawing has (or CONTINUOUS), then the layers.
void type_layers(LayerTable& table, TokenReader& in)
{
    std::string name = in.name(linetype_what);
    int linetype = Layer::continuous;
    if (!same_name(name, continuous_name)) {
        std::optional<int> found = table.drawing.find_linetype(name);
        if (!found) throw Refusal(no_such_linetype + name + quote_end);
        linetype = *found;
    }
    for (std::uint32_t layer : named_layers(table, in, linetype_list_what))
        table.set_linetype(layer, linetype);
}

// "_LWeight": a width in millimetres, then the layers.
void weigh_layers(LayerTable& table, TokenReader& in)
{
    std::optional<int> lineweight = lineweight_value(in);
    for (std::uint32_t layer : named_layers(table, in, weight_list_what))
        if (lineweight) table.set_lineweight(layer, *lineweight);
}

}  // namespace

void run_layer(Drawing& drawing, TokenReader& in)
{
    LayerTable table{drawing, drawing.current_layer(), {}, {}, {}, {}};
    while (!in.at_end() && !in.take_enter()) {
        std::string word = in.take_keyword();
        if (is_option(word, "MAKE", 1)) {
            table.make(in.name(layer_name_what));
        } else if (is_option(word, "COLOR", 1) || word == "COLOUR") {
            colour_layers(table, in);
        } else if (is_option(word, "LWEIGHT", 2)) {
            weigh_layers(table, in);
        } else if (is_option(word, "LTYPE", 1)) {
            type_layers(table, in);
        } else if (is_option(word, "SET", 1)) {
            table.current = table.existing(in.name(layer_name_what));
        } else {
            throw Refusal(unknown_option + (word.empty() ? describe(in.peek()) : word));
        }
    }
    in.expect_end();

    for (const auto& [layer, colours] : table.coloured) {
        if (colours.second == Layer::no_true_colour)
            drawing.set_colour(layer, colours.first);
        else
            drawing.set_true_colour(layer, colours.second, colours.first);
    }
    for (const auto& [layer, lineweight] : table.weighted) drawing.set_lineweight(layer, lineweight);
    for (const auto& [layer, linetype] : table.typed) drawing.set_linetype(layer, linetype);
    for (const Layer& layer : table.added) {
        std::uint32_t made = drawing.make_layer(layer.name);
        drawing.set_colour(made, layer.colour);
        if (layer.true_colour != Layer::no_true_colour)
            drawing.set_true_colour(made, layer.true_colour, layer.colour);
        if (layer.linetype != Layer::continuous) drawing.set_linetype(made, layer.linetype);
        if (layer.lineweight != host::lineweight_default) drawing.set_lineweight(made, layer.lineweight);
    }
    drawing.set_current_layer(table.current);
}

}  // namespace cadhost
