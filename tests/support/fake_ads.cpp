#include "fake_ads.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "ads.h"
#include "distance.h"
#include "resbuf_list.h"

namespace fake_ads {
namespace {

struct Dialog {
    std::map<std::string, std::string> tiles;
    std::map<std::string, CLIENTFUNC> actions;
    bool done = false;
    int status = 0;
};

struct State {
    std::vector<std::string> log;
    bool count_only = false;
    long count = 0;
    std::deque<std::string> replies;
    std::map<std::string, int> shorts;
    std::map<std::string, std::string> strings;
    std::map<std::string, std::string> files;
    std::set<std::string> layers;
    std::set<std::string> refused;
    std::map<std::string, std::vector<std::string>> dialog_files;
    std::map<int, std::string> loaded;
    int next_id = 1;
    std::deque<std::vector<std::string>> scripts;
    std::deque<Dialog> dialogs;  // deque: handles stay valid
    std::map<std::string, std::string> last_tiles;
    int funcode = 0;
};

State state;  // one host per test process

State& st() { return state; }

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string point(const double* p) { return "(" + num(p[0]) + "," + num(p[1]) + "," + num(p[2]) + ")"; }

void record(const std::string& line)
{
    ++st().count;
    if (!st().count_only) st().log.push_back(line);
}

bool next_reply(std::string& out)
{
    if (st().replies.empty()) return false;
    out = st().replies.front();
    st().replies.pop_front();
    return true;
}

std::string describe_value(const resbuf* rb)
{
    switch (rb_kind(rb->restype)) {
    case RB_REAL: return num(rb->resval.rreal);
    case RB_POINT: return point(rb->resval.rpoint);
    case RB_SHORT: return std::to_string(rb->resval.rint);
    case RB_LONG: return std::to_string(rb->resval.rlong);
    case RB_STRING: return rb->resval.rstring ? rb->resval.rstring : "";
    case RB_NONE: break;
    }
    return "?";
}

}  // namespace

void reset()
{
    st() = State{};
    st().shorts["FILEDIA"] = 1;
    st().shorts["CMDECHO"] = 1;
    st().layers.insert("0");
}

const std::vector<std::string>& log() { return st().log; }

std::vector<std::string> calls(const std::string& word)
{
    std::vector<std::string> out;
    for (const auto& l : st().log)
        if (l.compare(0, word.size(), word) == 0 && (l.size() == word.size() || l[word.size()] == ' '))
            out.push_back(l);
    return out;
}

void set_count_only(bool on) { st().count_only = on; }
long call_count() { return st().count; }
void push_reply(const std::string& reply) { st().replies.push_back(reply); }
void set_var_short(const std::string& name, int value) { st().shorts[upper(name)] = value; }
void set_var_string(const std::string& name, const std::string& value) { st().strings[upper(name)] = value; }
int var_short(const std::string& name) { return st().shorts[upper(name)]; }
void set_file(const std::string& name, const std::string& path) { st().files[upper(name)] = path; }
void add_layer(const std::string& name) { st().layers.insert(upper(name)); }
const std::set<std::string>& layers() { return st().layers; }
void refuse_defun(const std::string& name) { st().refused.insert(name); }

void set_dialog_file(const std::string& path, const std::vector<std::string>& dialogs)
{
    st().dialog_files[path] = dialogs;
}

void push_dialog_script(const std::vector<std::string>& actions) { st().scripts.push_back(actions); }

std::string tile(const std::string& key)
{
    auto it = st().last_tiles.find(key);
    return it == st().last_tiles.end() ? std::string() : it->second;
}

void set_funcode(int code) { st().funcode = code; }

}  // namespace fake_ads

using namespace fake_ads;

extern "C" {

int ads_init(int, char**)
{
    record("init");
    return RTNORM;
}
int ads_link(int cbc)
{
    record("link " + std::to_string(cbc));
    return -1;
}

int ads_defun(const char* sname, short funcno)
{
    record(std::string("defun ") + sname + " " + std::to_string(funcno));
    return st().refused.count(sname) ? RTERROR : RTNORM;
}

int ads_regfunc(int (*)(void), int fcode)
{
    record("regfunc " + std::to_string(fcode));
    return RTNORM;
}

int ads_undef(const char* sname, short funcno)
{
    record(std::string("undef ") + sname + " " + std::to_string(funcno));
    return RTNORM;
}

int ads_getfuncode(void)
{
    record("getfuncode");
    return st().funcode;
}
int ads_retvoid(void)
{
    record("retvoid");
    return RTNORM;
}

int ads_command(int rtype, ...)
{
    va_list ap;
    va_start(ap, rtype);
    resbuf* list = rb_vbuild(rtype, ap, RTNONE);
    va_end(ap);
    // "_.LAYER" "_MA" name makes a layer the table then finds, counted or not.
    if (list && upper(describe_value(list)) == "_.LAYER")
        for (const resbuf* rb = list->rbnext; rb && rb->rbnext; rb = rb->rbnext)
            if (upper(describe_value(rb)) == "_MA") st().layers.insert(upper(describe_value(rb->rbnext)));
    if (st().count_only) {  // benchmarks: count without formatting
        ++st().count;
        ads_relrb(list);
        return RTNORM;
    }
    std::string line = "command";
    for (const resbuf* rb = list; rb; rb = rb->rbnext) {
        std::string v = describe_value(rb);
        switch (rb->restype) {
        case RTSTR: line += " \"" + v + "\""; break;
        case RTSHORT: line += " short:" + v; break;
        case RTREAL: line += " real:" + v; break;
        case RTPOINT: line += " point:" + v; break;
        default: line += " " + std::to_string(rb->restype) + ":" + v; break;
        }
    }
    ads_relrb(list);
    record(line);
    return RTNORM;
}

int ads_entmake(const resbuf* ent)
{
    if (st().count_only) {  // benchmarks: count without formatting
        ++st().count;
        return RTNORM;
    }
    std::string line = "entmake";
    for (const resbuf* rb = ent; rb; rb = rb->rbnext) {
        if (rb->restype == RTDXF0)
            line += " " + describe_value(rb);
        else
            line += " " + std::to_string(rb->restype) + "=" + describe_value(rb);
    }
    record(line);
    return RTNORM;
}

resbuf* ads_tblsearch(const char* tblname, const char* sym, int setnext)
{
    record(std::string("tblsearch ") + tblname + " " + sym + (setnext ? " 1" : ""));
    if (upper(tblname) != "LAYER" || !st().layers.count(upper(sym))) return nullptr;
    return ads_buildlist(RTDXF0, "LAYER", 2, sym, 0);
}

ads_real ads_distance(const ads_point a, const ads_point b)
{
    if (st().count_only)  // benchmarks: count without formatting
        ++st().count;
    else
        record("distance " + point(a) + " " + point(b));
    return host::point_distance(a, b);
}

int ads_getvar(const char* sym, resbuf* result)
{
    record(std::string("getvar ") + sym);
    std::string name = upper(sym);
    if (st().shorts.count(name)) {
        result->restype = RTSHORT;
        result->resval.rint = static_cast<short>(st().shorts[name]);
        return RTNORM;
    }
    if (st().strings.count(name)) {
        result->restype = RTSTR;
        result->resval.rstring = strdup(st().strings[name].c_str());
        return RTNORM;
    }
    return RTERROR;
}

int ads_setvar(const char* sym, const resbuf* val)
{
    std::string line = std::string("setvar ") + sym + " ";
    if (val->restype == RTSHORT) {
        st().shorts[upper(sym)] = val->resval.rint;
        line += "short:" + std::to_string(val->resval.rint);
    } else if (val->restype == RTSTR) {
        st().strings[upper(sym)] = val->resval.rstring;
        line += std::string("\"") + val->resval.rstring + "\"";
    }
    record(line);
    return RTNORM;
}

int ads_putsym(const char* sname, resbuf* value)
{
    std::string line = std::string("putsym ") + sname;
    for (const resbuf* rb = value; rb; rb = rb->rbnext) {
        if (rb->restype == RTSTR)
            line += std::string(" \"") + rb->resval.rstring + "\"";
        else if (rb->restype == RTLONG)
            line += " long:" + std::to_string(rb->resval.rlong);
    }
    record(line);
    return RTNORM;
}

int ads_findfile(const char* fname, char* result)
{
    record(std::string("findfile ") + fname);
    auto it = st().files.find(upper(fname));
    if (it == st().files.end()) {
        result[0] = '\0';
        return RTERROR;
    }
    std::snprintf(result, ADS_MAX_PATH, "%s", it->second.c_str());
    return RTNORM;
}

int ads_getfiled(const char* title, const char* defawlt, const char* ext, int flags, resbuf* result)
{
    record(std::string("getfiled ") + title + "|" + (defawlt ? defawlt : "") + "|" + ext + "|" +
           std::to_string(flags));
    std::string reply;
    if (!next_reply(reply) || reply == "^C") return RTCAN;
    result->restype = RTSTR;
    result->resval.rstring = strdup(reply.c_str());
    return RTNORM;
}

int ads_getstring(int cronly, const char* prompt, char* result)
{
    record("getstring " + std::to_string(cronly) + " " + prompt);
    std::string reply;
    if (!next_reply(reply) || reply == "^C") return RTCAN;
    if (!cronly) reply = reply.substr(0, reply.find(' '));
    std::snprintf(result, ADS_MAX_STRING + 1, "%s", reply.c_str());
    return RTNORM;
}

int ads_getint(const char* prompt, int* result)
{
    record(std::string("getint ") + prompt);
    std::string reply;
    if (!next_reply(reply) || reply == "^C") return RTCAN;
    if (reply.empty()) return RTNONE;
    *result = std::atoi(reply.c_str());
    return RTNORM;
}

int ads_getpoint(const ads_point, const char* prompt, ads_point result)
{
    record(std::string("getpoint ") + prompt);
    std::string reply;
    if (!next_reply(reply) || reply == "^C") return RTCAN;
    if (reply.empty()) return RTNONE;
    double p[3] = {0, 0, 0};
    int n = std::sscanf(reply.c_str(), "%lf,%lf,%lf", &p[0], &p[1], &p[2]);
    if (n < 2) return RTERROR;
    for (int i = 0; i < 3; ++i) result[i] = p[i];
    return RTNORM;
}

int ads_printf(const char* format, ...)
{
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    record(std::string("printf ") + buf);
    return n;
}

int ads_prompt(const char* str)
{
    record(std::string("prompt ") + str);
    return RTNORM;
}
int ads_alert(const char* str)
{
    record(std::string("alert ") + str);
    return RTNORM;
}
void ads_fail(const char* str) { record(std::string("fail ") + str); }

int ads_load_dialog(const char* dclfile, int* dcl_id)
{
    record(std::string("load_dialog ") + dclfile);
    if (!st().dialog_files.count(dclfile)) {
        *dcl_id = -1;
        return RTERROR;
    }
    *dcl_id = st().next_id++;
    st().loaded[*dcl_id] = dclfile;
    return RTNORM;
}

int ads_unload_dialog(int dcl_id)
{
    record("unload_dialog " + std::to_string(dcl_id));
    return st().loaded.erase(dcl_id) ? RTNORM : RTERROR;
}

int ads_new_dialog(const char* dlgname, int dcl_id, CLIENTFUNC, ads_hdlg* hdlg)
{
    record(std::string("new_dialog ") + dlgname + " " + std::to_string(dcl_id));
    *hdlg = nullptr;
    auto it = st().loaded.find(dcl_id);
    if (it == st().loaded.end()) return RTERROR;
    const auto& names = st().dialog_files[it->second];
    bool found = false;
    for (const auto& n : names) found = found || n == dlgname;
    if (!found) return RTERROR;
    st().dialogs.emplace_back();
    *hdlg = &st().dialogs.back();
    return RTNORM;
}

int ads_start_dialog(ads_hdlg hdlg, int* status)
{
    record("start_dialog");
    Dialog* d = static_cast<Dialog*>(hdlg);
    if (!d || st().scripts.empty()) {
        *status = -1;
        return RTERROR;
    }
    std::vector<std::string> script = st().scripts.front();
    st().scripts.pop_front();
    *status = DLGCANCEL;
    for (const std::string& step : script) {
        if (step == "accept") {
            *status = DLGOK;
            break;
        }
        if (step == "cancel") {
            *status = DLGCANCEL;
            break;
        }
        std::string key = step.substr(0, step.find('='));
        if (step.find('=') != std::string::npos) d->tiles[key] = step.substr(step.find('=') + 1);
        auto act = d->actions.find(key);
        if (act != d->actions.end() && act->second) {
            std::string value = d->tiles[key];
            ads_callback_packet pkt{};
            pkt.dialog = d;
            pkt.tile = key.data();
            pkt.value = value.data();
            pkt.reason = 1;
            act->second(&pkt);
        }
        if (d->done) {
            *status = d->status;
            break;
        }
    }
    st().last_tiles = d->tiles;
    record("end_dialog " + std::to_string(*status));
    return RTNORM;
}

int ads_done_dialog(ads_hdlg hdlg, int status)
{
    record("done_dialog " + std::to_string(status));
    Dialog* d = static_cast<Dialog*>(hdlg);
    d->done = true;
    d->status = status;
    return RTNORM;
}

int ads_action_tile(ads_hdlg hdlg, const char* key, CLIENTFUNC tilefunc)
{
    record(std::string("action_tile ") + key);
    static_cast<Dialog*>(hdlg)->actions[key] = tilefunc;
    return RTNORM;
}

int ads_set_tile(ads_hdlg hdlg, const char* key, const char* value)
{
    record(std::string("set_tile ") + key + " " + value);
    Dialog* d = static_cast<Dialog*>(hdlg);
    d->tiles[key] = value;
    st().last_tiles = d->tiles;
    return RTNORM;
}

int ads_get_tile(ads_hdlg hdlg, const char* key, char* value, int maxlen)
{
    record(std::string("get_tile ") + key);
    Dialog* d = static_cast<Dialog*>(hdlg);
    std::snprintf(value, static_cast<std::size_t>(maxlen), "%s", d->tiles[key].c_str());
    return RTNORM;
}

}  // extern "C"
