// What the plugin reaches in LibreCAD's main window beyond the plugin
// interface, by the names of LibreCAD's own widgets and slots in Qt's object
// tree: the command line, the view's zoom and the open drawing's file.
#pragma once

#include <QRectF>
#include <QString>

class QWidget;

namespace tarvok_librecad {

// Adds a line to the history of LibreCAD's command line; false when main has none.
bool command_line_message(QWidget* main, const QString& line);

// Zooms the view to the box (drawing units, min_x, min_y, max_x, max_y) with
// a small margin: Auto Zoom, then LibreCAD's "Zoom Window" given the box's
// corners as mouse clicks at the pixels where the view shows them. The
// pixels are read back from LibreCAD's coordinate display, and so is the
// view reached; where that fails the view stays at Auto Zoom (the whole
// drawing). Returns whether the view shows the box, with the area it shows
// in shown (null when unread); false also when main has no such actions.
bool zoom_to_box(QWidget* main, const QRectF& box, QRectF& shown);

// The folder of the drawing open in main, when it has a file that LibreCAD's
// recent-files list names; else empty.
QString drawing_folder(QWidget* main);

}  // namespace tarvok_librecad
