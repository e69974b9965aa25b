// The ENTITIES section's records, shared by the writer and by the parts
// formatted ahead of a save while the drawing is still being made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drawing.h"
#include "group_writer.h"
#include "r12_forms.h"

namespace cadhost::dxf {

using Handle = std::uint64_t;

// R12 forms made ahead, by the entity's index in the drawing.
using R12Forms = std::unordered_map<std::size_t, R12Form>;

// What an entity's records depend on besides the entity: the drawing whose
// texts, polylines, hatches and splines its extra indexes and whose layers
// give its lineweight, the encoded layer names by index, the version, (R2000)
// the block record that owns model space and (R12) the forms made ahead.
struct EntityContext {
    const Drawing& data;
    const std::vector<std::string>& layer_names;
    bool r2000;
    Handle model_space_record;
    const R12Forms* forms = nullptr;
};

// The handles the tables and blocks take before the first entity, which the
// numbers of layers, text styles and linetypes decide: the first entity's
// handle and the model space record's (R2000; 0 in R12, which has none).
struct Layout {
    Handle first_entity;
    Handle model_space_record;
};
Layout layout_of(std::size_t layers, std::size_t styles, std::size_t linetypes, bool r2000);

// The text style every drawing has, first in the STYLE table.
inline constexpr char standard_style[] = "STANDARD";
// Whether a text style name is the standard style's (or none).
bool is_standard(const std::string& style);
// Adds the encoded style of a text entity to styles unless it is there.
void note_style(const Drawing& data, const Entity& e, std::vector<std::string>& styles);
// Whether an entity's R12 form must be made before its handles are known
// (a hatch's or a spline's).
bool form_made_first(const Entity& e);
// Whether e goes on the R12 polyline of width of the entity before it: both
// lines of one layer and lineweight, e starting where before ends. So a wide
// pen's strokes cost a vertex each, not a polyline each.
bool continues_polyline(const Drawing& data, const Entity& before, const Entity& e);
// Handles one entity takes, before being the entity ahead of it (null for the
// first); forms holds the R12 forms made first, by index.
Handle handles_of(const Drawing& data, bool r2000, const Entity& e, const Entity* before, std::size_t index,
                  const R12Forms* forms = nullptr);
// Makes the R12 forms that must be made first, by index.
R12Forms make_r12_forms(const Drawing& data);
// Entities and vertices in one part of a save formatted on its own.
inline constexpr std::size_t part_weight = 4096;
// How many threads may format parts while this one writes: none on one CPU.
unsigned formatters_available();

// Writes entities one after another, their handles counted from first, as
// they stand in a whole save: in R12 a run of wide lines is one polyline,
// also where the run began before the first entity written here (before, the
// entity ahead of it, null for the drawing's first) or goes on after the last.
class EntityWriter {
public:
    EntityWriter(const EntityContext& c, GroupWriter& out, Handle first, const Entity* before = nullptr);
    // Writes e, the entity at index in the drawing (where its R12 form was made first).
    void write(const Entity& e, std::size_t index);
    // Ends a polyline still open unless next, the entity after the last
    // written (null for the drawing's last), continues it.
    void finish(const Entity* next);

private:
    // Writes e in the form of its own (R12: not the polyline it may continue).
    void write_as_is(const Entity& e, std::size_t index);
    // The groups every entity starts with; an R2000 entity's own lineweight
    // goes with them.
    void begin(const char* type, std::uint32_t layer, const char* subclass,
               int lineweight = host::lineweight_by_layer);
    void line(const Entity& e);
    void circle(const Entity& e, bool arc);
    void text(const Entity& e);
    void lwpolyline(const Entity& e);
    void polyline(const PolylineData& p, std::uint32_t layer);
    // A POLYLINE's own record; a constant width other than 0 goes into it.
    void polyline_header(std::uint32_t layer, bool closed, double constant_width);
    // A line of a lineweight in R12: a polyline of that width from its
    // start, or the next vertex of the polyline it continues.
    void wide_line(const Entity& e, bool continues);
    void hatch(const Entity& e);
    void spline(const Entity& e);
    // What R12 holds of a hatch, a spline or an entity of a lineweight.
    void r12(const R12Form& form, const Entity& e);

    const EntityContext& c_;
    GroupWriter& out_;
    Handle next_;
    std::optional<Entity> last_;  // R12: the entity written last, or the one before the first
    bool open_ = false;           // R12: a polyline of width here still wants its SEQEND
};

}  // namespace cadhost::dxf
