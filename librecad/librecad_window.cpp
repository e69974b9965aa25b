#include "librecad_window.h"

#include <algorithm>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QWidget>

namespace tarvok_librecad {
namespace {

// LibreCAD's classes and slots (LibreCAD 2.2).
constexpr const char* command_widget_class = "QG_CommandWidget";
constexpr const char* action_handler_class = "QG_ActionHandler";
constexpr const char* append_history_slot = "appendHistory";
constexpr const char* zoom_auto_slot = "slotZoomAuto";
constexpr const char* zoom_window_slot = "slotZoomWindow";
constexpr const char* graphic_view_class = "QG_GraphicView";
constexpr const char* coordinate_widget_class = "QG_CoordinateWidget";
constexpr const char* absolute_coordinates_label = "lCoord1";  // "x , y" of the mouse
constexpr double zoom_margin = 0.05;                           // of the box's size, on each side
constexpr int zoom_rounds = 8;                                 // a tiny box far from the rest takes several
constexpr double filled_enough = 0.8;                          // of the view's width or height, for the box
constexpr const char* modified_mark = "[*]";                   // in a window's title

// The first object below main of LibreCAD's class name.
QObject* find_by_class(QWidget* main, const char* class_name)
{
    if (!main) return nullptr;
    for (QObject* child : main->findChildren<QObject*>())
        if (child->metaObject()->className() == QByteArray(class_name)) return child;
    return nullptr;
}

QWidget* graphic_view(QWidget* main)
{
    auto* view = qobject_cast<QWidget*>(find_by_class(main, graphic_view_class));
    return view && view->isVisible() && view->width() > 1 && view->height() > 1 ? view : nullptr;
}

QLabel* coordinates_label(QWidget* main)
{
    QObject* widget = find_by_class(main, coordinate_widget_class);
    return widget ? widget->findChild<QLabel*>(absolute_coordinates_label) : nullptr;
}

void send_mouse(QWidget* view, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// The drawing's point at the view's pixel, as the coordinate display shows
// it when the mouse moves there; false when it shows no two numbers.
bool point_at(QWidget* view, QLabel* label, QPoint pixel, QPointF& point)
{
    send_mouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton);
    static const QRegularExpression pair(
        R"(^\s*(-?[0-9.]+(?:e[-+]?[0-9]+)?)\s*,\s*(-?[0-9.]+(?:e[-+]?[0-9]+)?)\s*$)");
    QRegularExpressionMatch match = pair.match(label->text());
    if (!match.hasMatch()) return false;
    bool x_ok = false, y_ok = false;
    point = QPointF(match.captured(1).toDouble(&x_ok), match.captured(2).toDouble(&y_ok));
    return x_ok && y_ok;
}

// The view's pixels in drawing units, from two corners the view shows.
struct ViewMap {
    QPointF origin;  // the drawing's point at pixel (0, 0)
    QPointF step;    // drawing units per pixel, right and down

    QPoint pixel(QPointF p) const
    {
        return QPoint(qRound((p.x() - origin.x()) / step.x()), qRound((p.y() - origin.y()) / step.y()));
    }
};

// Reads the view's mapping and the area it shows (drawing units, y up).
bool read_view(QWidget* view, QLabel* label, ViewMap& map, QRectF& area)
{
    QPoint far(view->width() - 1, view->height() - 1);
    QPointF top_left, bottom_right;
    if (!point_at(view, label, QPoint(0, 0), top_left) || !point_at(view, label, far, bottom_right))
        return false;
    map.origin = top_left;
    map.step =
        QPointF((bottom_right.x() - top_left.x()) / far.x(), (bottom_right.y() - top_left.y()) / far.y());
    area = QRectF(QPointF(top_left.x(), bottom_right.y()), QPointF(bottom_right.x(), top_left.y()));
    return map.step.x() > 0 && map.step.y() < 0;
}

// Whether the area holds the box, and the box fills most of its width or height.
bool shows_well(const QRectF& area, const QRectF& box)
{
    // by the coordinates: QRectF holds no box of no height (a plot of one line)
    bool inside = area.left() <= box.left() && box.right() <= area.right() && area.top() <= box.top() &&
                  box.bottom() <= area.bottom();
    return inside &&
           (box.width() >= filled_enough * area.width() || box.height() >= filled_enough * area.height());
}

}  // namespace

bool command_line_message(QWidget* main, const QString& line)
{
    QObject* command_line = find_by_class(main, command_widget_class);
    return command_line && QMetaObject::invokeMethod(command_line, append_history_slot, Qt::DirectConnection,
                                                     Q_ARG(QString, line));
}

bool zoom_to_box(QWidget* main, const QRectF& box, QRectF& shown)
{
    QObject* actions = find_by_class(main, action_handler_class);
    if (!actions || !QMetaObject::invokeMethod(actions, zoom_auto_slot, Qt::DirectConnection)) return false;
    QWidget* view = graphic_view(main);
    QLabel* label = coordinates_label(main);
    if (!view || !label) return false;
    QString text = label->text();
    double margin = zoom_margin * std::max(box.width(), box.height());
    QRectF wanted = box.adjusted(-margin, -margin, margin, margin);
    ViewMap map;
    bool done = false;
    for (int round = 0; round < zoom_rounds && !done; ++round) {
        if (!read_view(view, label, map, shown)) break;
        if ((done = shows_well(shown, box))) break;
        // corners at least a few pixels apart: Zoom Window takes a short drag for a click
        QPoint a = map.pixel(wanted.topLeft()), b = map.pixel(wanted.bottomRight());
        QPoint middle = (a + b) / 2, least(8, 8);
        a = QPoint(std::min(a.x(), middle.x() - least.x()), std::max(a.y(), middle.y() + least.y()));
        b = QPoint(std::max(b.x(), middle.x() + least.x()), std::min(b.y(), middle.y() - least.y()));
        if (!QMetaObject::invokeMethod(actions, zoom_window_slot, Qt::DirectConnection)) break;
        send_mouse(view, QEvent::MouseMove, a, Qt::NoButton, Qt::NoButton);
        send_mouse(view, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
        send_mouse(view, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        send_mouse(view, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
        // the right button ends Zoom Window, which else waits for another window
        send_mouse(view, QEvent::MouseButtonPress, b, Qt::RightButton, Qt::RightButton);
        send_mouse(view, QEvent::MouseButtonRelease, b, Qt::RightButton, Qt::NoButton);
    }
    if (!done && QMetaObject::invokeMethod(actions, zoom_auto_slot, Qt::DirectConnection) &&
        !read_view(view, label, map, shown))
        shown = QRectF();
    label->setText(text);  // the mouse is not where the probes were
    return done;
}

QString drawing_folder(QWidget* main)
{
    auto* area = main ? main->findChild<QMdiArea*>() : nullptr;
    QMdiSubWindow* window = area ? area->activeSubWindow() : nullptr;
    if (!window) return {};
    // The window names the file alone ("drawing.dxf[*]"); the recent-files
    // menu, most recent first, holds its path.
    QString name = window->windowTitle().remove(modified_mark);
    for (QAction* action : main->findChildren<QAction*>()) {
        QFileInfo file(action->data().toString());
        if (file.isAbsolute() && file.fileName() == name && file.exists()) return file.absolutePath();
    }
    return {};
}

}  // namespace tarvok_librecad
