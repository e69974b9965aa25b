#include "fake_document.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

std::string num(double v)
{
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

namespace {

std::string point(const QPointF& p) { return num(p.x()) + " " + num(p.y()); }

}  // namespace

FakeDocument::FakeDocument(FakePen layer0) { layers["0"] = layer0; }

void FakeDocument::unexpected(const char* call) { ADD_FAILURE() << "the plugin called " << call; }

void FakeDocument::add(const std::string& what) { entities.push_back(what); }

void FakeDocument::addLine(QPointF* start, QPointF* end)
{
    add("LINE " + current_ + " " + point(*start) + " " + point(*end));
}

void FakeDocument::addLines(std::vector<QPointF> const& points, bool closed)
{
    EXPECT_FALSE(closed);
    EXPECT_GE(points.size(), 2u);
    for (std::size_t i = 1; i < points.size(); ++i)
        addLine(const_cast<QPointF*>(&points[i - 1]), const_cast<QPointF*>(&points[i]));
}

void FakeDocument::addText(QString txt, QString sty, QPointF* start, double height, double angle,
                           DPI::HAlign ha, DPI::VAlign va)
{
    add("TEXT " + current_ + " " + point(*start) + " " + num(height) + " " + num(angle) + " " +
        std::to_string(ha) + " " + std::to_string(va) + " " + sty.toStdString() + " [" +
        txt.toLatin1().toStdString() + "]");
}

void FakeDocument::addCircle(QPointF* start, qreal radius)
{
    add("CIRCLE " + current_ + " " + point(*start) + " " + num(radius));
}

void FakeDocument::addArc(QPointF* start, qreal radius, qreal a1, qreal a2)
{
    add("ARC " + current_ + " " + point(*start) + " " + num(radius) + " " + num(a1) + " " + num(a2));
}

void FakeDocument::addPolyline(std::vector<Plug_VertexData> const& points, bool closed)
{
    std::string s = "PLINE " + current_ + (closed ? " closed" : " open");
    for (const Plug_VertexData& v : points) s += " " + point(v.point) + " " + num(v.bulge);
    add(s);
}

QString FakeDocument::addBlockfromFromdisk(QString fullName)
{
    std::ifstream in(fullName.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    block_files.push_back(text.str());
    // LibreCAD gives the document's layers the pens of the file's layers: the
    // file always has a layer "0" of its own
    layers["0"] = new_layer;
    return QString("block%1").arg(block_files.size());
}

void FakeDocument::addInsert(QString name, QPointF ins, QPointF scale, qreal rot)
{
    EXPECT_EQ(ins, QPointF(0, 0));
    EXPECT_EQ(scale, QPointF(1, 1));
    EXPECT_EQ(rot, 0);
    int index = name.mid(5).toInt() - 1;
    ASSERT_TRUE(index >= 0 && index < static_cast<int>(block_files.size())) << name.toStdString();
    const std::string& file = block_files[static_cast<std::size_t>(index)];
    std::size_t hatches = 0;
    for (std::size_t at = file.find("\nHATCH\n"); at != std::string::npos;
         at = file.find("\nHATCH\n", at + 1))
        ++hatches;
    add("FILL " + current_ + " " + std::to_string(hatches));
}

void FakeDocument::setLayer(QString name)
{
    current_ = name.toLatin1().toStdString();
    layers.try_emplace(current_, new_layer);
}

QStringList FakeDocument::getAllLayer()
{
    QStringList names;
    for (const auto& [name, pen] : layers) names << QString::fromStdString(name);
    return names;
}

void FakeDocument::getCurrentLayerProperties(int* c, DPI::LineWidth* w, DPI::LineType* t)
{
    const FakePen& pen = layers.at(current_);
    *c = pen.colour;
    *w = pen.width;
    *t = pen.type;
}

void FakeDocument::setCurrentLayerProperties(int c, DPI::LineWidth w, DPI::LineType t)
{
    layers[current_] = {c, w, t};
}

std::ostream& operator<<(std::ostream& out, const FakePen& pen)
{
    return out << std::hex << "#" << pen.colour << std::dec << " width " << pen.width << " type " << pen.type;
}
