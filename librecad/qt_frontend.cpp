#include "qt_frontend.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QInputDialog>
#include <QMessageBox>

#include "ads.h"
#include "dialog_form.h"
#include "document_interface.h"
#include "librecad_window.h"
#include "sysvars.h"

namespace tarvok_librecad {
namespace {

constexpr const char* window_title = "tarvok";
// the plot files first, then every file (case matters to the dialog's filter)
constexpr const char* file_filter = "HPGL plots (%1);;All files (*)";
constexpr const char* plot_extensions[] = {"plt", "hpgl", "hpg", "hp", "pcl", "prn"};
// where the file dialog started last, in LibreCAD's own settings
constexpr const char* folder_setting = "tarvok/PlotFolder";
constexpr const char* integer_required_msg = "Requires an integer value.";

QString text(const std::string& latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<int>(latin1.size()));
}

// The applications' prompts start with a line feed for the command line.
QString prompt_text(const std::string& latin1) { return text(latin1).trimmed(); }

}  // namespace

void QtFrontend::print(std::string_view latin1) { show_text_(latin1); }

void QtFrontend::alert(const std::string& latin1)
{
    QMessageBox::warning(parent_, window_title, text(latin1));
}

int QtFrontend::ask_string(const std::string& prompt, bool cronly, std::string& reply)
{
    bool ok = false;
    QString answer =
        QInputDialog::getText(parent_, window_title, prompt_text(prompt), QLineEdit::Normal, {}, &ok);
    if (!ok) return RTCAN;
    reply = answer.toLatin1().toStdString();
    if (!cronly) reply = reply.substr(0, reply.find(' '));
    return RTNORM;
}

int QtFrontend::ask_int(const std::string& prompt, int& value)
{
    QString label = prompt_text(prompt);
    for (;;) {
        bool ok = false;
        QString answer = QInputDialog::getText(parent_, window_title, label, QLineEdit::Normal, {}, &ok);
        if (!ok) return RTCAN;
        if (answer.trimmed().isEmpty()) return RTNONE;
        if (std::optional<int> v = cadhost::parse_short(answer.trimmed().toStdString())) {
            value = *v;
            return RTNORM;
        }
        label = prompt_text(prompt) + "\n" + integer_required_msg;
    }
}

int QtFrontend::ask_point(const std::string& prompt, cadhost::Point& point)
{
    QPointF picked;
    if (!doc_.getPoint(&picked, prompt_text(prompt))) return RTCAN;
    point = {picked.x(), picked.y(), 0};
    return RTNORM;
}

int QtFrontend::ask_file(const std::string& title, const std::string& preset, const std::string& extension,
                         std::string& path)
{
    QStringList patterns;
    for (QString ext : QStringList{text(extension).toLower()} +
                           QStringList(std::begin(plot_extensions), std::end(plot_extensions)))
        if (!ext.isEmpty() && !patterns.contains("*." + ext)) patterns << "*." + ext;
    for (const QString& p : QStringList(patterns)) patterns << p.toUpper();
    // the folder last used, else the drawing's, else the home folder; a preset names a file in one
    QSettings settings;
    QString folder = settings.value(folder_setting).toString();
    if (folder.isEmpty() || !QDir(folder).exists()) folder = drawing_folder(parent_);
    if (folder.isEmpty()) folder = QDir::homePath();
    QString start = preset.empty() ? folder : QDir(folder).filePath(text(preset));
    QString chosen = QFileDialog::getOpenFileName(parent_, text(title), start,
                                                  QString(file_filter).arg(patterns.join(' ')));
    if (chosen.isEmpty()) return RTCAN;
    settings.setValue(folder_setting, QFileInfo(chosen).absolutePath());
    path = chosen.toLocal8Bit().toStdString();
    return RTNORM;
}

int QtFrontend::run_dialog(cadhost::dcl::Dialog& dialog, int handle, cadhost::dcl::DialogIO& io)
{
    return run_dialog_form(dialog, handle, io, parent_);
}

}  // namespace tarvok_librecad
