#include "save_ahead.h"

#include <system_error>

#include "entity_writer.h"
#include "group_writer.h"
#include "text_codec.h"

namespace cadhost::dxf {
namespace {

// Formatted parts held for the save at most (the rest is formatted then),
// and parts handed over but not yet formatted: the host's memory grows by
// this much at most, whatever the size of the drawing.
constexpr std::size_t held_limit = std::size_t{64} << 20;
constexpr unsigned queued_per_thread = 2;

}  // namespace

// Entities handed over, copied with the data they refer to and the layers
// whose lineweights they may be drawn with (the drawing grows meanwhile, and
// may move what it holds), and what the formatters made of them.
struct SaveAhead::Part {
    std::uint64_t generation;
    std::size_t begin, end;
    std::size_t layers, styles, linetypes;  // in the drawing when handed over: they decide the handles
    std::uint64_t first_handle, model_space_record, next_handle;
    std::vector<Entity> entities;
    // The entities around them, which decide where an R12 polyline of width
    // that runs across the part's ends begins and ends.
    std::optional<Entity> before, next;
    Drawing data;
    std::vector<std::string> layer_names;
    std::vector<int> lineweights;  // of the layers, which decide the R12 forms
    std::unique_ptr<GroupWriter> text = GroupWriter::part();
    bool failed = false;  // a number that cannot be written: the save formats it and says so
};

SaveAhead::SaveAhead(bool r2000) : r2000_(r2000), threads_(formatters_available()) {}

SaveAhead::~SaveAhead() { finish(); }

void SaveAhead::restart(const Drawing& drawing)
{
    finish();
    parts_.clear();
    held_ = 0;
    next_used_ = 0;
    stop_ = false;
    generation_ = drawing.generation();
    handed_ = 0;
    handles_ = 0;
    layer_names_.clear();
    styles_.assign(1, standard_style);
}

void SaveAhead::take(const Drawing& drawing)
{
    const auto& all = drawing.entities();
    if (threads_ == 0) return;
    if (drawing.generation() != generation_) restart(drawing);
    // The entity after a part must be there too: it decides whether the part's last ends a polyline.
    if (all.size() <= handed_ + part_weight || held_ >= held_limit) return;
    // R12 forms that decide the handles are made at the save: the parts end before them.
    if (!r2000_ && form_made_first(all[handed_])) return;
    {
        std::lock_guard lock(m_);
        if (stop_ || queue_.size() >= queued_per_thread * threads_) return;
    }
    if (pool_.empty()) {
        try {
            for (unsigned t = 0; t < threads_; ++t) pool_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {  // a process or thread limit: do with those there are
            if (pool_.empty()) return;
        }
    }
    for (std::size_t i = layer_names_.size(); i < drawing.layers().size(); ++i)
        layer_names_.push_back(encode_name(drawing.layers()[i].name));

    auto part = std::make_unique<Part>();
    part->generation = generation_;
    part->begin = handed_;
    part->layer_names = layer_names_;
    for (const Layer& l : drawing.layers()) {
        part->data.set_lineweight(part->data.make_layer(l.name), l.lineweight);
        part->lineweights.push_back(l.lineweight);
    }
    std::size_t weight = 0;
    const std::uint64_t first = handles_;
    if (handed_ > 0) part->before = all[handed_ - 1];
    std::optional<Entity> before = part->before;
    for (auto it = all.from(handed_); handed_ + 1 < all.size() && weight < part_weight; ++it) {
        Entity e = *it;
        if (!r2000_ && form_made_first(e)) break;
        weight += e.kind == EntityKind::Polyline ? 1 + drawing.polyline(e).vertices.size() : 1;
        handles_ += handles_of(drawing, r2000_, e, before ? &*before : nullptr, handed_);
        before = e;
        ++handed_;
        note_style(drawing, e, styles_);
        if (e.kind == EntityKind::Text) e.extra = part->data.add_text_data(drawing.text(e));
        if (e.kind == EntityKind::Polyline) e.extra = part->data.add_polyline_data(drawing.polyline(e));
        if (e.kind == EntityKind::Hatch) e.extra = part->data.add_hatch_data(drawing.hatch(e));
        if (e.kind == EntityKind::Spline) e.extra = part->data.add_spline_data(drawing.spline(e));
        part->entities.push_back(e);
    }
    part->end = handed_;
    part->next = all[handed_];
    part->layers = layer_names_.size();
    part->styles = styles_.size();
    part->linetypes = drawing.linetypes().size();
    const Layout layout = layout_of(part->layers, part->styles, part->linetypes, r2000_);
    part->first_handle = layout.first_entity + first;
    part->next_handle = layout.first_entity + handles_;
    part->model_space_record = layout.model_space_record;
    {
        std::lock_guard lock(m_);
        queue_.push_back(part.get());
    }
    parts_.push_back(std::move(part));
    work_ready_.notify_one();
}

void SaveAhead::format(Part& part)
{
    try {
        const EntityContext c{part.data, part.layer_names, r2000_, part.model_space_record};
        EntityWriter out(c, *part.text, part.first_handle, part.before ? &*part.before : nullptr);
        std::size_t index = part.begin;
        for (const Entity& e : part.entities) out.write(e, index++);
        out.finish(&*part.next);
    } catch (...) {
        part.failed = true;
    }
    part.entities = {};
    part.data.clear();
    held_ += part.text->size();
}

void SaveAhead::work()
{
    for (;;) {
        Part* part;
        {
            std::unique_lock lock(m_);
            work_ready_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopped, and every part handed over formatted
            part = queue_.front();
            queue_.pop_front();
        }
        format(*part);  // the part is this thread's alone until finish() has joined it
    }
}

void SaveAhead::finish()
{
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    work_ready_.notify_all();
    pool_.clear();  // joins, once the queue is empty
}

std::optional<SaveAhead::Formatted> SaveAhead::formatted(const Drawing& drawing, bool r2000,
                                                         std::size_t begin, std::uint64_t first,
                                                         std::uint64_t model_space_record)
{
    finish();
    while (next_used_ < parts_.size() && parts_[next_used_]->end <= begin) ++next_used_;
    if (next_used_ == parts_.size()) return std::nullopt;
    Part& part = *parts_[next_used_];
    // The layers' lineweights decide the R12 forms of the part.
    auto same_lineweights = [&] {
        for (std::size_t i = 0; i < part.lineweights.size(); ++i)
            if (drawing.layers()[i].lineweight != part.lineweights[i]) return false;
        return true;
    };
    if (part.failed || !part.text || part.generation != drawing.generation() || part.begin != begin ||
        r2000 != r2000_ || part.first_handle != first || part.model_space_record != model_space_record ||
        part.layers != drawing.layers().size() || part.linetypes != drawing.linetypes().size() ||
        part.end > drawing.entities().size() || (!r2000 && !same_lineweights()))
        return std::nullopt;
    ++next_used_;
    ++used_;
    held_ -= part.text->size();
    return Formatted{std::move(part.text), part.end, part.next_handle};
}

}  // namespace cadhost::dxf
