// What the plugin reaches in LibreCAD's main window beyond the plugin
// interface, by the names of LibreCAD's own widgets and slots in Qt's object
// tree: the command line, the zoom and the open drawing's file.
#pragma once

#include <QString>

class QWidget;

namespace tarvok_librecad {

// Adds a line to the history of LibreCAD's command line; false when main has none.
bool command_line_message(QWidget* main, const QString& line);

// Zooms the view to the whole drawing, as LibreCAD's "Auto Zoom" does; false
// when main has no such action. (LibreCAD's "Zoom Window" takes no corners
// typed at its command line, neither through its slot nor as keys.)
bool zoom_to_drawing(QWidget* main);

// The folder of the drawing open in main, when it has a file that LibreCAD's
// recent-files list names; else empty.
QString drawing_folder(QWidget* main);

}  // namespace tarvok_librecad
