// The host session's front end inside LibreCAD: Qt's file dialog, the DCL
// dialogs as Qt dialogs, LibreCAD's point pick, message boxes for alerts,
// input boxes for prompts, and a text window for what applications print.
#pragma once

#include <functional>

#include "frontend.h"

class Document_Interface;
class QWidget;

namespace tarvok_librecad {

class QtFrontend : public cadhost::Frontend {
public:
    // Prints go to show_text (Latin-1 bytes).
    QtFrontend(Document_Interface& doc, QWidget* parent, std::function<void(std::string_view)> show_text)
        : doc_(doc), parent_(parent), show_text_(std::move(show_text))
    {
    }

    void print(std::string_view latin1) override;
    void alert(const std::string& latin1) override;
    int ask_string(const std::string& prompt, bool cronly, std::string& reply) override;
    int ask_int(const std::string& prompt, int& value) override;
    int ask_point(const std::string& prompt, cadhost::Point& point) override;
    int ask_file(const std::string& title, const std::string& preset, const std::string& extension,
                 std::string& path) override;
    int run_dialog(cadhost::dcl::Dialog& dialog, int handle, cadhost::dcl::DialogIO& io) override;

private:
    Document_Interface& doc_;
    QWidget* parent_;
    std::function<void(std::string_view)> show_text_;
};

}  // namespace tarvok_librecad
