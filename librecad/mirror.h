// Keeps LibreCAD's document a copy of the host's drawing while an import
// runs: each layer and entity as it is made, through the plugin interface.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointF>

#include "drawing.h"
#include "fills.h"

class Document_Interface;

namespace tarvok_librecad {

class Mirror : public cadhost::DrawingListener {
public:
    // Copies into doc; the files of filled areas go into scratch_dir (none
    // when empty: the filled areas are lost then, and counted).
    Mirror(const cadhost::Drawing& drawing, Document_Interface& doc, std::string scratch_dir);

    void layer_changed(std::uint32_t layer) override;
    void entity_added(const cadhost::Entity& entity) override;
    void limits_changed() override { limits_changed_ = true; }

    // Called after every `every` entities with the count so far; returning
    // false stops the copy (nothing more reaches the document).
    void on_progress(std::size_t every, std::function<bool(std::size_t)> progress);
    // Copies what is still held back (a chain of lines, the filled areas)
    // and leaves the drawing's current layer current in the document.
    void finish();

    // When the first change reached the mirror, if one did.
    std::optional<std::chrono::steady_clock::time_point> started() const { return started_; }
    // Entities copied (a filled polyline counts once).
    std::size_t entities() const { return entities_; }
    bool stopped() const { return stopped_; }
    bool limits_set() const { return limits_changed_; }
    // Layers whose filled areas could not reach the document.
    std::size_t fill_layers_lost() const { return fill_layers_lost_; }

private:
    void use_layer(std::uint32_t layer);
    void flush_lines();
    void add_fills();

    const cadhost::Drawing& drawing_;
    Document_Interface& doc_;
    std::string scratch_dir_;
    Fills fills_;
    std::int64_t doc_layer_ = -1;  // the document's current layer, as the drawing's index
    std::vector<QPointF> chain_;   // lines end to end, added in one call
    std::uint32_t chain_layer_ = 0;
    std::size_t entities_ = 0;
    std::size_t every_ = 0;
    std::function<bool(std::size_t)> progress_;
    std::size_t fill_layers_lost_ = 0;
    std::optional<std::chrono::steady_clock::time_point> started_;
    bool stopped_ = false;
    bool limits_changed_ = false;
};

}  // namespace tarvok_librecad
