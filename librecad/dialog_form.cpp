#include "dialog_form.h"

#include <map>
#include <vector>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include "dcl.h"
#include "dialog.h"

namespace tarvok_librecad {
namespace {

using cadhost::dcl::Dialog;
using cadhost::dcl::Field;

constexpr int dlg_cancel = 0;
constexpr int dlg_ok = 1;
constexpr int reason_selected = 1;

QString text(const std::string& latin1)
{
    return QString::fromLatin1(latin1.data(), static_cast<int>(latin1.size()));
}
std::string bytes(const QString& s) { return s.toLatin1().toStdString(); }

bool is_box(const std::string& type)
{
    return type.find("row") != std::string::npos || type.find("column") != std::string::npos;
}

class Form {
public:
    Form(Dialog& dialog, int handle, cadhost::dcl::DialogIO& io, QWidget* parent)
        : d_(dialog), handle_(handle), io_(io), window_(parent)
    {
        window_.setWindowTitle(text(dialog.title()));
        auto* layout = new QVBoxLayout(&window_);
        QFormLayout* form = nullptr;
        auto* buttons = new QHBoxLayout;
        for (const Field& f : dialog.fields()) {
            if (is_box(f.type)) {
                auto* heading = new QLabel("<b>" + text(f.label).toHtmlEscaped() + "</b>");
                layout->addWidget(heading);
                form = nullptr;
                continue;
            }
            if (!form) {
                form = new QFormLayout;
                layout->addLayout(form);
            }
            add_widget(f, *form, *buttons);
        }
        layout->addLayout(buttons);
        refresh();
    }

    int run()
    {
        window_.exec();
        return status_;
    }

private:
    void add_widget(const Field& f, QFormLayout& form, QHBoxLayout& buttons)
    {
        const std::string key = f.key;
        QWidget* w = nullptr;
        if (f.type == "edit_box") {
            auto* edit = new QLineEdit;
            if (f.edit_limit) edit->setMaxLength(static_cast<int>(f.edit_limit));
            QObject::connect(edit, &QLineEdit::editingFinished,
                             [this, key, edit] { changed(key, bytes(edit->text())); });
            form.addRow(text(f.label), edit);
            w = edit;
        } else if (f.type == "slider") {
            auto* slider = new QSlider(Qt::Horizontal);
            slider->setRange(static_cast<int>(f.min_value), static_cast<int>(f.max_value));
            QObject::connect(slider, &QSlider::valueChanged,
                             [this, key](int v) { changed(key, std::to_string(v)); });
            form.addRow(text(f.label), slider);
            w = slider;
        } else if (f.type == "toggle") {
            auto* box = new QCheckBox(text(f.label));
            QObject::connect(box, &QCheckBox::clicked,
                             [this, key](bool on) { changed(key, on ? "1" : "0"); });
            form.addRow(box);
            w = box;
        } else if (f.type == "radio_button") {
            auto* radio = new QRadioButton(text(f.label));
            auto& group = groups_[f.group];
            if (!group) group = new QButtonGroup(&window_);
            group->addButton(radio);
            QObject::connect(radio, &QRadioButton::clicked, [this, key] { changed(key, "1"); });
            form.addRow(radio);
            w = radio;
        } else if (f.type == "button" || f.type == "image_button") {
            auto* button = new QPushButton(text(f.label.empty() ? f.key : f.label));
            button->setAutoDefault(false);
            button->setDefault(f.is_default);
            QObject::connect(button, &QPushButton::clicked, [this, key] { press(key); });
            if (f.key == "accept" || f.key == "cancel" || f.is_default || f.is_cancel)
                buttons.addWidget(button);
            else
                form.addRow(button);
            w = button;
        } else {
            form.addRow(new QLabel(text(f.label)));
            return;
        }
        if (!key.empty()) widgets_[key] = w;
    }

    // Shows the tiles' values, as the application may have set any of them.
    void refresh()
    {
        updating_ = true;
        for (const auto& [key, w] : widgets_) {
            std::optional<std::string> v = d_.value(key);
            if (!v) continue;
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                if (bytes(edit->text()) != *v) edit->setText(text(*v));
            } else if (auto* slider = qobject_cast<QSlider*>(w)) {
                slider->setValue(std::atoi(v->c_str()));
            } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
                button->setChecked(*v == "1");
            }
        }
        updating_ = false;
    }

    void changed(const std::string& key, const std::string& value)
    {
        if (updating_ || finished_) return;
        Field* f = d_.find(key);
        if (!f || f->value == value) return;
        d_.set_value(key, value);
        if (f->has_action) act(*f);
        refresh();
    }

    void press(const std::string& key)
    {
        if (finished_) return;
        Field* f = d_.find(key);
        if (!f) return;
        if (f->has_action) return act(*f);
        if (f->key == "accept" || f->is_default) return finish(dlg_ok);
        if (f->key == "cancel" || f->is_cancel) return finish(dlg_cancel);
    }

    void act(Field& f)
    {
        std::string key = f.key;  // the action may change the tiles
        std::string value = f.value;
        io_.run_action(handle_, key, value, reason_selected);
        if (d_.done_status) return finish(*d_.done_status);
        refresh();
    }

    void finish(int status)
    {
        finished_ = true;
        status_ = status;
        window_.done(status);
    }

    Dialog& d_;
    int handle_;
    cadhost::dcl::DialogIO& io_;
    QDialog window_;
    std::map<std::string, QWidget*> widgets_;
    std::map<int, QButtonGroup*> groups_;
    bool updating_ = false;
    bool finished_ = false;
    int status_ = dlg_cancel;  // closing the window cancels
};

}  // namespace

int run_dialog_form(Dialog& dialog, int handle, cadhost::dcl::DialogIO& io, QWidget* parent)
{
    return Form(dialog, handle, io, parent).run();
}

}  // namespace tarvok_librecad
