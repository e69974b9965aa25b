#include "mirror.h"

#include <cctype>
#include <fstream>

#include <QString>

#include "document_interface.h"
#include "line_styles.h"
#include "palette.h"

namespace tarvok_librecad {
namespace {

// LibreCAD's font for texts without a style of their own.
constexpr const char* default_text_style = "standard";
constexpr const char* fill_block_prefix = "tarvok-fill-";

// LibreCAD names the block after its file: after the layer, in the
// characters any file name may hold.
std::string fill_block_name(const std::string& layer)
{
    std::string name = fill_block_prefix;
    for (char c : layer)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return name;
}

QPointF at(const cadhost::Point& p) { return QPointF(p.x, p.y); }

bool has_width(const cadhost::PolylineData& poly)
{
    for (const cadhost::Vertex& v : poly.vertices)
        if (v.start_width != 0 || v.end_width != 0) return true;
    return false;
}

}  // namespace

Mirror::Mirror(const cadhost::Drawing& drawing, Document_Interface& doc, std::string scratch_dir)
    : drawing_(drawing), doc_(doc), scratch_dir_(std::move(scratch_dir))
{
}

void Mirror::on_progress(std::size_t every, std::function<bool(std::size_t)> progress)
{
    every_ = every;
    progress_ = std::move(progress);
}

void Mirror::use_layer(std::uint32_t layer)
{
    if (doc_layer_ == layer) return;
    const std::string& name = drawing_.layers().at(layer).name;
    doc_.setLayer(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    doc_layer_ = layer;
}

void Mirror::layer_changed(std::uint32_t layer)
{
    if (stopped_) return;
    if (!started_) started_ = std::chrono::steady_clock::now();
    flush_lines();
    use_layer(layer);
    // only a colour the drawing gives: layers it merely uses keep the document's
    int colour = 0;
    DPI::LineWidth width = DPI::WidthDefault;
    DPI::LineType type = DPI::SolidLine;
    doc_.getCurrentLayerProperties(&colour, &width, &type);
    // LibreCAD's widths are DXF's lineweights by number; a layer without one keeps the document's
    const cadhost::Layer& l = drawing_.layers().at(layer);
    if (l.lineweight >= 0) width = static_cast<DPI::LineWidth>(l.lineweight);
    // a linetype of the drawing as LibreCAD's nearest; a true colour as it is
    if (l.linetype != cadhost::Layer::continuous)
        type = librecad_line_type(drawing_.linetypes().at(static_cast<std::size_t>(l.linetype)));
    const int rgb =
        l.true_colour != cadhost::Layer::no_true_colour ? l.true_colour : librecad_colour(l.colour);
    doc_.setCurrentLayerProperties(rgb, width, type);
}

void Mirror::flush_lines()
{
    if (chain_.empty()) return;
    use_layer(chain_layer_);
    doc_.addLines(chain_, false);
    chain_.clear();
}

void Mirror::entity_added(const cadhost::Entity& e)
{
    if (stopped_) return;
    if (!started_) started_ = std::chrono::steady_clock::now();
    if (e.kind == cadhost::EntityKind::Line) {
        // Lines end to end go in one call: one undo step and no per-line overhead.
        QPointF start = at(e.a);
        if (chain_.empty() || chain_layer_ != e.layer || chain_.back() != start) {
            flush_lines();
            chain_.push_back(start);
            chain_layer_ = e.layer;
        }
        chain_.push_back(at(e.b));
    } else {
        flush_lines();
        use_layer(e.layer);
        QPointF a = at(e.a);
        switch (e.kind) {
        case cadhost::EntityKind::Circle: doc_.addCircle(&a, e.r); break;
        case cadhost::EntityKind::Arc: doc_.addArc(&a, e.r, e.start_angle(), e.end_angle()); break;
        case cadhost::EntityKind::Text: {
            const cadhost::TextData& t = drawing_.text(e);
            QString style = QString::fromLatin1(t.style.empty() ? default_text_style : t.style.c_str());
            // The interface passes both alignments straight through as DXF's 72 and
            // 73, whatever its own enum's names say.
            doc_.addText(QString::fromLatin1(t.text.data(), static_cast<int>(t.text.size())), style, &a, e.r,
                         cadhost::radians_from_degrees(e.rotation()), static_cast<DPI::HAlign>(t.halign),
                         static_cast<DPI::VAlign>(t.valign));
            break;
        }
        case cadhost::EntityKind::Polyline: {
            const cadhost::PolylineData& poly = drawing_.polyline(e);
            if (has_width(poly)) {
                fills_.add(e.layer, poly);
            } else {
                std::vector<Plug_VertexData> vertices;
                for (const cadhost::Vertex& v : poly.vertices)
                    vertices.emplace_back(QPointF(v.x, v.y), v.bulge);
                // closed from the start: closing a polyline afterwards loses a vertex
                doc_.addPolyline(vertices, poly.closed);
            }
            break;
        }
        case cadhost::EntityKind::Hatch: fills_.add(e.layer, drawing_.hatch(e)); break;
        case cadhost::EntityKind::Spline: fills_.add(e.layer, drawing_.spline(e)); break;
        case cadhost::EntityKind::Line: break;
        }
    }
    ++entities_;
    if (every_ != 0 && entities_ % every_ == 0 && progress_ && !progress_(entities_)) {
        // what was counted reaches the document; nothing after it
        flush_lines();
        add_fills();
        stopped_ = true;
    }
}

void Mirror::add_fills()
{
    if (fills_.empty()) return;
    // Reading a block file gives the document's layer "0" the pen of the
    // file's own layer "0": the user's pen is put back afterwards.
    use_layer(0);
    int colour = 0;
    DPI::LineWidth width = DPI::WidthDefault;
    DPI::LineType type = DPI::SolidLine;
    doc_.getCurrentLayerProperties(&colour, &width, &type);
    for (const auto& [layer, text] : fills_.files()) {
        QString block;
        if (!scratch_dir_.empty()) {
            std::string path =
                scratch_dir_ + "/" + fill_block_name(drawing_.layers().at(layer).name) + ".dxf";
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << text;
            file.close();
            if (file) block = doc_.addBlockfromFromdisk(QString::fromLocal8Bit(path.c_str()));
        }
        if (block.isEmpty()) {
            ++fill_layers_lost_;
            continue;
        }
        use_layer(layer);
        doc_.addInsert(block, QPointF(0, 0), QPointF(1, 1), 0);
    }
    use_layer(0);
    doc_.setCurrentLayerProperties(colour, width, type);
    fills_.clear();
}

void Mirror::finish()
{
    if (stopped_) return;
    flush_lines();
    add_fills();
    use_layer(drawing_.current_layer());
}

}  // namespace tarvok_librecad
