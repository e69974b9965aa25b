#include "librecad_window.h"

#include <QAction>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>

namespace tarvok_librecad {
namespace {

// LibreCAD's classes and slots (LibreCAD 2.2).
constexpr const char* command_widget_class = "QG_CommandWidget";
constexpr const char* action_handler_class = "QG_ActionHandler";
constexpr const char* append_history_slot = "appendHistory";
constexpr const char* zoom_auto_slot = "slotZoomAuto";
constexpr const char* modified_mark = "[*]";  // in a window's title

// The first object below main of LibreCAD's class name.
QObject* find_by_class(QWidget* main, const char* class_name)
{
    if (!main) return nullptr;
    for (QObject* child : main->findChildren<QObject*>())
        if (child->metaObject()->className() == QByteArray(class_name)) return child;
    return nullptr;
}

}  // namespace

bool command_line_message(QWidget* main, const QString& line)
{
    QObject* command_line = find_by_class(main, command_widget_class);
    return command_line && QMetaObject::invokeMethod(command_line, append_history_slot, Qt::DirectConnection,
                                                     Q_ARG(QString, line));
}

bool zoom_to_drawing(QWidget* main)
{
    QObject* actions = find_by_class(main, action_handler_class);
    return actions && QMetaObject::invokeMethod(actions, zoom_auto_slot, Qt::DirectConnection);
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
