#include "plugin.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QVBoxLayout>
#include <QWidget>

#include "document_interface.h"
#include "import_run.h"
#include "librecad_window.h"
#include "qt_frontend.h"

namespace tarvok_librecad {
namespace {

namespace fs = std::filesystem;

constexpr const char* plugin_name = "tarvok HPGL import";
constexpr const char* menu_entry = "Import HPGL plot...";
constexpr const char* menu_location = "plugins_menu";
constexpr const char* window_title = "tarvok";
constexpr const char* progress_text = "Importing: %1 entities";
constexpr const char* cancel_text = "Cancel";
constexpr const char* wrong_version_msg =
    "tarvok plugin: built for LibreCAD %1, this is LibreCAD %2; the plugin stays inactive";
constexpr const char* failed_msg = "The import stopped: %1. What reached the drawing stays.";
constexpr const char* no_host_dir_msg =
    "The importer's host folder was not found for the plugin %1: install the plugin with cmake --install, or "
    "link it into ~/.librecad/plugins from there or from the build tree (do not copy it), or set "
    "TARVOK_HOST_DIR.";
constexpr const char* imported_msg = "tarvok: %1 entities imported, on layers %2";
constexpr const char* layer_count = "%1 (%2)";
constexpr const char* drew_nothing_msg = "tarvok: the plot drew nothing";
constexpr const char* view_log = "tarvok: the view shows %s: %g,%g to %g,%g";
constexpr const char* view_import = "the import";
constexpr const char* view_drawing = "the whole drawing";
constexpr const char* copied_log = "tarvok: %zu entities copied into the drawing in %.3f s";
constexpr const char* host_dir_env = "TARVOK_HOST_DIR";
constexpr const char* host_dir_name = "hostdir";
constexpr const char* host_config = "TARVOK.CFG";
constexpr const char* user_dir_name = "tarvok";

bool right_librecad() { return QCoreApplication::applicationVersion() == QString(TARVOK_LIBRECAD_VERSION); }

// The folder the installer prepared: TARVOK_HOST_DIR, else found from the
// plugin's real file (a link to it in ~/.librecad/plugins leads there), in
// an installed tree or in the build tree; empty when there is none.
std::string host_dir()
{
    const char* env = std::getenv(host_dir_env);
    if (env && *env) return env;
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&host_dir), &info) == 0 || !info.dli_fname) return {};
    std::error_code ec;
    fs::path self = fs::canonical(info.dli_fname, ec);
    if (ec) return {};
    const fs::path candidates[] = {self.parent_path() / TARVOK_LIBDIR_FROM_PLUGIN / host_dir_name,
                                   self.parent_path().parent_path() / host_dir_name};
    for (const fs::path& dir : candidates)
        if (fs::is_regular_file(dir / host_config, ec)) return dir.lexically_normal().string();
    return {};
}

// The plugin's own file, for messages.
std::string plugin_file()
{
    Dl_info info;
    return dladdr(reinterpret_cast<void*>(&plugin_file), &info) != 0 && info.dli_fname ? info.dli_fname : "";
}

std::string user_dir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base =
        data && *data ? data : std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/share";
    return base + "/" + user_dir_name;
}

// What the host and the importer print, line by line into LibreCAD's
// command line; where that cannot be reached, into one text window, which
// later imports reuse.
class CommandLineText {
public:
    explicit CommandLineText(QWidget* main) : main_(main) {}
    ~CommandLineText() { flush(); }
    CommandLineText(const CommandLineText&) = delete;
    CommandLineText& operator=(const CommandLineText&) = delete;

    void show(std::string_view latin1)
    {
        for (char c : latin1) {
            if (c == '\n')
                flush();
            else if (c != '\r')
                pending_ += c;
        }
    }
    // Shows what is left of a line.
    void flush()
    {
        if (pending_.empty()) return;
        QString line = QString::fromLatin1(pending_.data(), static_cast<int>(pending_.size()));
        pending_.clear();
        if (!command_line_message(main_, line)) in_window(line);
    }

private:
    void in_window(const QString& line)
    {
        static QPointer<QDialog> window;
        static QPointer<QPlainTextEdit> text;
        if (!window) {
            window = new QDialog(main_);
            window->setWindowTitle(window_title);
            window->setAttribute(Qt::WA_DeleteOnClose);
            auto* layout = new QVBoxLayout(window);
            text = new QPlainTextEdit(window);
            text->setReadOnly(true);
            layout->addWidget(text);
            window->resize(520, 260);
        }
        text->appendPlainText(line);
        window->show();
    }

    QWidget* main_;
    std::string pending_;
};

// LibreCAD marks its window modified after each change the interface makes,
// and every mark retitles the window: an X round trip per entity. While
// the import runs the marks are held back; the last one is given at the end.
class HeldModifiedMarks : public QObject {
public:
    HeldModifiedMarks() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldModifiedMarks() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const QPointer<QWidget>& w : marked_)
            if (w) w->setWindowModified(w->isWindowModified());
    }
    HeldModifiedMarks(const HeldModifiedMarks&) = delete;
    HeldModifiedMarks& operator=(const HeldModifiedMarks&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::ModifiedChange || !target->isWidgetType()) return false;
        QPointer<QWidget> w(static_cast<QWidget*>(target));
        if (!marked_.contains(w)) marked_.append(w);
        return true;
    }

private:
    QList<QPointer<QWidget>> marked_;
};

// The host's own messages, as a stream into the command line.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(CommandLineText& text) : text_(text) {}

protected:
    int overflow(int c) override
    {
        if (c != traits_type::eof()) {
            char ch = static_cast<char>(c);
            text_.show(std::string_view(&ch, 1));
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        text_.show(std::string_view(s, static_cast<std::size_t>(n)));
        return n;
    }

private:
    CommandLineText& text_;
};

// What the import brought: how many entities on which layers, or nothing.
QString summary(const ImportResult& result)
{
    if (result.entities == 0) return drew_nothing_msg;
    QString layers;
    for (const auto& [layer, count] : result.per_layer)
        layers += QString(layers.isEmpty() ? "" : ", ") +
                  QString(layer_count).arg(QString::fromLatin1(layer.c_str())).arg(count);
    return QString(imported_msg).arg(result.entities).arg(layers);
}

}  // namespace

QString Plugin::name() const { return plugin_name; }

PluginCapabilities Plugin::getCapabilities() const
{
    PluginCapabilities capabilities;
    if (right_librecad())
        capabilities.menuEntryPoints << PluginMenuLocation(menu_location, menu_entry);
    else
        qWarning("%s", qPrintable(QString(wrong_version_msg)
                                      .arg(TARVOK_LIBRECAD_VERSION, QCoreApplication::applicationVersion())));
    return capabilities;
}

void Plugin::execComm(Document_Interface* doc, QWidget* parent, QString)
{
    if (!right_librecad()) return;
    std::string hosts = host_dir();
    if (hosts.empty()) {
        QMessageBox::warning(parent, window_title,
                             QString(no_host_dir_msg).arg(QString::fromLocal8Bit(plugin_file().c_str())));
        return;
    }
    std::string error;
    std::string folder = user_dir();
    if (!prepare_user_dir(hosts, folder, error)) {
        QMessageBox::warning(parent, window_title, QString::fromLocal8Bit(error.c_str()));
        return;
    }
    CommandLineText text(parent);
    TextBuffer buffer(text);
    std::ostream log(&buffer);
    QtFrontend front(*doc, parent, [&text](std::string_view latin1) { text.show(latin1); });

    QProgressDialog* progress = nullptr;
    auto step = [&](std::size_t count) {
        if (!progress) {
            progress = new QProgressDialog(QString(progress_text).arg(count), cancel_text, 0, 0, parent);
            progress->setWindowTitle(window_title);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->show();
        }
        progress->setLabelText(QString(progress_text).arg(count));
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    ImportResult result;
    try {
        HeldModifiedMarks held;
        result = run_import(folder, host_drives(hosts, TARVOK_HOST_DRIVE), *doc, front, log, step);
    } catch (const std::exception& e) {
        // nothing may leave the plugin into LibreCAD's event loop
        QMessageBox::critical(parent, window_title,
                              QString(failed_msg).arg(QString::fromLocal8Bit(e.what())));
    }
    delete progress;
    doc->updateView();
    if (result.ran) {
        text.flush();
        text.show(summary(result).toLatin1().toStdString() + "\n");
        if (result.entities != 0 && !result.extents.empty) {
            const cadhost::Extents& e = result.extents;
            QRectF box(QPointF(e.min_x, e.min_y), QPointF(e.max_x, e.max_y));
            QRectF area;
            bool zoomed = zoom_to_box(parent, box, area);
            qInfo(view_log, zoomed ? view_import : view_drawing, area.left(), area.top(), area.right(),
                  area.bottom());
        }
    }
    // on LibreCAD's standard error, for whoever watches it (scripts, benchmarks):
    // from the first entity, after the dialogs, to the repainted drawing
    if (result.ran && result.copy_started) {
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - *result.copy_started;
        qInfo(copied_log, result.entities, took.count());
    }
}

}  // namespace tarvok_librecad
