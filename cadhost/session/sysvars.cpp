#include "sysvars.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "ads.h"
#include "typed_input.h"

namespace cadhost {
namespace {

Value short_value(int v)
{
    Value x;
    x.type = RTSHORT;
    x.integer = v;
    return x;
}

Value text_value(const std::string& s)
{
    Value x;
    x.type = RTSTR;
    x.text = s;
    return x;
}

bool is_limit(const std::string& name) { return name == "LIMMIN" || name == "LIMMAX"; }

std::string number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

}  // namespace

std::optional<int> parse_short(const std::string& text)
{
    int v = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || end != last || v < -32768 || v > 32767) return std::nullopt;
    return v;
}

Sysvars::Sysvars(Drawing& drawing) : drawing_(drawing)
{
    values_["FILEDIA"] = short_value(1);
    values_["CMDECHO"] = short_value(1);
    values_["OSMODE"] = short_value(0);
    values_["ACADVER"] = text_value("13_c4");
    values_["PLATFORM"] = text_value("386 DOS Extender");
    values_["MENUNAME"] = text_value("acad");  // the host's own menu, loaded at start when its file is there
}

bool Sysvars::known(const std::string& name) const
{
    std::string key = folded_name(name);
    return is_limit(key) || values_.count(key) != 0;
}

std::vector<std::string> Sysvars::names() const
{
    std::vector<std::string> out{"LIMMIN", "LIMMAX"};
    for (const auto& [name, value] : values_) out.push_back(name);
    return out;
}

std::optional<Value> Sysvars::get(const std::string& name) const
{
    std::string key = folded_name(name);
    if (is_limit(key)) {
        Value v;
        v.type = RTPOINT;
        v.point = key == "LIMMIN" ? drawing_.limmin() : drawing_.limmax();
        return v;
    }
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

bool Sysvars::set(const std::string& name, const Value& value)
{
    std::string key = folded_name(name);
    if (is_limit(key)) {
        if (value.type != RTPOINT || !std::isfinite(value.point.x) || !std::isfinite(value.point.y))
            return false;
        Point p{value.point.x, value.point.y, 0};
        if (key == "LIMMIN")
            drawing_.set_limmin(p);
        else
            drawing_.set_limmax(p);
        return true;
    }
    auto found = values_.find(key);
    if (found == values_.end() || found->second.type != value.type) return false;
    found->second = value;
    return true;
}

bool Sysvars::set_text(const std::string& name, const std::string& text)
{
    std::optional<Value> old = get(name);
    if (!old) return false;
    Value v = *old;
    if (v.type == RTSHORT) {
        auto n = parse_short(text);
        if (!n) return false;
        v.integer = *n;
    } else if (v.type == RTPOINT) {
        auto p = parse_finite_point(text);
        if (!p) return false;
        v.point = *p;
    } else {
        v.text = text;
    }
    return set(name, v);
}

std::string Sysvars::show(const std::string& name) const
{
    std::optional<Value> v = get(name);
    if (!v) return "";
    if (v->type == RTSHORT) return std::to_string(v->integer);
    if (v->type == RTPOINT) return number(v->point.x) + "," + number(v->point.y);
    return "\"" + v->text + "\"";
}

}  // namespace cadhost
