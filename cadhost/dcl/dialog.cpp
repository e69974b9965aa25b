#include "dialog.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace cadhost::dcl {
namespace {

bool is_radio_cluster(const std::string& type)
{
    return type == "radio_row" || type == "radio_column" || type == "boxed_radio_row" ||
           type == "boxed_radio_column";
}

// Leading white space, optional sign, digits up to the first other character;
// 0 without digits; saturates instead of overflowing.
long long leading_integer(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    constexpr long long limit = std::numeric_limits<long long>::max() / 10 - 10;
    long long n = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (n < limit) n = n * 10 + (text[i] - '0');
    }
    return negative ? -n : n;
}

}  // namespace

Dialog::Dialog(int file_id, std::string name, const Tile& root)
    : file_id_(file_id), name_(std::move(name)), title_(root.attr("label"))
{
    for (const Tile& child : root.children) collect(child, -1);
}

void Dialog::collect(const Tile& tile, int parent_group)
{
    Field f;
    f.key = tile.attr("key");
    f.type = tile.type;
    f.label = tile.attr("label");
    f.is_default = tile.flag("is_default");
    f.is_cancel = tile.flag("is_cancel");
    if (tile.type == "radio_button") f.group = parent_group;
    if (tile.type == "slider") {
        f.min_value = leading_integer(tile.attr("min_value", "0"));
        f.max_value = leading_integer(tile.attr("max_value", "10000"));
        if (f.min_value > f.max_value) std::swap(f.min_value, f.max_value);
    }
    if (tile.type == "edit_box")
        f.edit_limit = static_cast<std::size_t>(std::max(0LL, leading_integer(tile.attr("edit_limit"))));
    if (!f.key.empty() || !f.label.empty()) {
        fields_.push_back(f);
        store(fields_.back(), tile.attr("value"));
    }
    int group = is_radio_cluster(tile.type) ? next_group_++ : -1;
    for (const Tile& child : tile.children) collect(child, group);
}

void Dialog::store(Field& field, const std::string& value)
{
    if (field.type == "toggle") {
        field.value = value == "1" ? "1" : "0";
    } else if (field.type == "radio_button") {
        field.value = value == "1" ? "1" : "0";
        if (field.value == "1" && field.group >= 0) {
            for (Field& other : fields_) {
                if (&other != &field && other.group == field.group) other.value = "0";
            }
        }
    } else if (field.type == "slider") {
        long long n = std::clamp(leading_integer(value), field.min_value, field.max_value);
        field.value = std::to_string(n);
    } else if (field.type == "edit_box" && field.edit_limit > 0 && value.size() > field.edit_limit) {
        field.value = value.substr(0, field.edit_limit);
    } else {
        field.value = value;
    }
}

bool Dialog::set_value(const std::string& key, const std::string& value)
{
    Field* f = find(key);
    if (f == nullptr) return false;
    store(*f, value);
    return true;
}

std::optional<std::string> Dialog::value(const std::string& key) const
{
    const Field* f = find(key);
    if (f == nullptr) return std::nullopt;
    return f->value;
}

Field* Dialog::find(const std::string& key) { return const_cast<Field*>(std::as_const(*this).find(key)); }

const Field* Dialog::find(const std::string& key) const
{
    if (key.empty()) return nullptr;
    for (const Field& f : fields_) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

Field* Dialog::role_button(bool want_cancel)
{
    if (Field* f = find(want_cancel ? "cancel" : "accept")) return f;
    for (Field& f : fields_) {
        if (f.type == "button" && (want_cancel ? f.is_cancel : f.is_default)) return &f;
    }
    return nullptr;
}

}  // namespace cadhost::dcl
