// A LibreCAD document that records what the plugin interface is asked to
// make: layers with their colours, and every entity as one line of text.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "document_interface.h"

// A layer's pen as the document keeps it.
struct FakePen {
    int colour;  // 0xRRGGBB
    DPI::LineWidth width;
    DPI::LineType type;
    bool operator==(const FakePen&) const = default;
};

class FakeDocument : public Document_Interface {
public:
    // A document whose layer "0" the user gave this pen.
    explicit FakeDocument(FakePen layer0 = user_layer0);

    // LibreCAD's pen of a new layer: black/white, the default width, solid.
    static constexpr FakePen new_layer{0, DPI::WidthDefault, DPI::SolidLine};
    static constexpr FakePen user_layer0{0x123456, DPI::Width05, DPI::DashLine};

    // Each layer's pen by name.
    std::map<std::string, FakePen> layers;
    // One line per entity: "LINE layer x1 y1 x2 y2", "FILL layer N" for a
    // block of N hatches, ...
    std::vector<std::string> entities;
    // The DXF text of each block read from a file.
    std::vector<std::string> block_files;
    int updates = 0;

    void updateView() override { ++updates; }
    void addPoint(QPointF*) override { unexpected("addPoint"); }
    void addLine(QPointF* start, QPointF* end) override;
    void addText(QString txt, QString sty, QPointF* start, double height, double angle, DPI::HAlign ha,
                 DPI::VAlign va) override;
    void addCircle(QPointF* start, qreal radius) override;
    void addArc(QPointF* start, qreal radius, qreal a1, qreal a2) override;
    void addEllipse(QPointF*, QPointF*, qreal, qreal, qreal) override { unexpected("addEllipse"); }
    void addLines(std::vector<QPointF> const& points, bool closed) override;
    void addPolyline(std::vector<Plug_VertexData> const& points, bool closed) override;
    void addSplinePoints(std::vector<QPointF> const&, bool) override { unexpected("addSplinePoints"); }
    void addImage(int, QPointF*, QPointF*, QPointF*, int, int, QString, int, int, int) override
    {
        unexpected("addImage");
    }
    void addInsert(QString name, QPointF ins, QPointF scale, qreal rot) override;
    QString addBlockfromFromdisk(QString fullName) override;
    void addEntity(Plug_Entity*) override { unexpected("addEntity"); }
    Plug_Entity* newEntity(enum DPI::ETYPE) override
    {
        unexpected("newEntity");
        return nullptr;
    }
    void removeEntity(Plug_Entity*) override { unexpected("removeEntity"); }
    void setLayer(QString name) override;
    QString getCurrentLayer() override { return QString::fromStdString(current_); }
    QStringList getAllLayer() override;
    QStringList getAllBlocks() override { return {}; }
    bool deleteLayer(QString) override
    {
        unexpected("deleteLayer");
        return false;
    }
    void getCurrentLayerProperties(int* c, DPI::LineWidth* w, DPI::LineType* t) override;
    void getCurrentLayerProperties(int*, QString*, QString*) override
    {
        unexpected("getCurrentLayerProperties");
    }
    void setCurrentLayerProperties(int c, DPI::LineWidth w, DPI::LineType t) override;
    void setCurrentLayerProperties(int, QString const&, QString const&) override
    {
        unexpected("setCurrentLayerProperties");
    }
    bool getPoint(QPointF*, const QString&, QPointF*) override
    {
        unexpected("getPoint");
        return false;
    }
    Plug_Entity* getEnt(const QString&) override
    {
        unexpected("getEnt");
        return nullptr;
    }
    bool getSelect(QList<Plug_Entity*>*, const QString&) override
    {
        unexpected("getSelect");
        return false;
    }
    bool getAllEntities(QList<Plug_Entity*>*, bool) override
    {
        unexpected("getAllEntities");
        return false;
    }
    bool getVariableInt(const QString&, int*) override
    {
        unexpected("getVariableInt");
        return false;
    }
    bool getVariableDouble(const QString&, double*) override
    {
        unexpected("getVariableDouble");
        return false;
    }
    bool addVariable(const QString&, int, int) override
    {
        unexpected("addVariable");
        return false;
    }
    bool addVariable(const QString&, double, int) override
    {
        unexpected("addVariable");
        return false;
    }
    bool getInt(int*, const QString&, const QString&) override
    {
        unexpected("getInt");
        return false;
    }
    bool getReal(qreal*, const QString&, const QString&) override
    {
        unexpected("getReal");
        return false;
    }
    bool getString(QString*, const QString&, const QString&) override
    {
        unexpected("getString");
        return false;
    }
    QString realToStr(const qreal, const int, const int) override
    {
        unexpected("realToStr");
        return {};
    }

private:
    // Calls the plugin has no business making fail the test.
    void unexpected(const char* call);
    void add(const std::string& what);

    std::string current_ = "0";
};

// A number as the entity lines show it: exact, shortest round trip.
std::string num(double v);

// For test failures: the pen as colour, width and type.
std::ostream& operator<<(std::ostream& out, const FakePen& pen);
