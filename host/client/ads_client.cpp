// The application side of the link: connecting to the host, waiting for its
// requests in ads_link, and the round trip of every ads_* call.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "client.h"
#include "resbuf_list.h"

namespace {

constexpr char not_in_host_msg[] = "%s: this is an ADS application and must be started by the CAD host.\n";
constexpr char no_channel_msg[] = "%s: cannot connect to the CAD host: %s\n";
constexpr char link_lost_msg[] = "%s: the link to the CAD host is lost; ending\n";

// The first calls go to the host in small areas, so that it works from the
// start of a drawing; the areas grow to their whole size, and fewer
// hand-overs serve a large one.
constexpr std::size_t first_hand_over = std::size_t{16} << 10;

struct LinkState {
    std::unique_ptr<channel::Channel> ch;
    pid_t host_pid = 0;
    std::string self;                            // the program, for messages
    bool in_request = false;                     // the host waits for this process
    int request = 0;                             // code of the request being served
    int funcode = -1;                            // function code of the last RQSUBR
    unsigned area = 0;                           // the batch area being filled
    std::size_t batched = 0;                     // bytes of complete calls in it, not yet served
    bool handed_over = false;                    // the other area is with the host, its answer not yet taken
    std::size_t hand_over_at = first_hand_over;  // bytes of calls that go to the host at once
    std::map<int, int (*)(void)> handlers;
};

// A plain global rather than a function's static: every batched call asks
// for it several times, and a static's guard would be checked each time.
LinkState the_link;

LinkState& link_state() { return the_link; }

bool host_alive()
{
    LinkState& s = link_state();
    return getppid() == s.host_pid && kill(s.host_pid, 0) == 0;
}

// The host is gone or spoke nonsense: nothing this process does from now
// on can reach a drawing, and nothing it would still write (a settings file
// after an import that did not happen) may be written.
[[noreturn]] void link_lost()
{
    std::fprintf(stderr, link_lost_msg, link_state().self.c_str());
    _exit(1);
}

// Takes the host's answer to the area handed over last, if it is not taken
// yet: until then the host owns the message buffer and that area.
void settle_batch()
{
    LinkState& s = link_state();
    if (!s.handed_over) return;
    s.handed_over = false;
    if (!s.ch->wait(channel::app_side, host_alive)) link_lost();
}

// Waits for the answer to a message; the host has served the current area before it.
void wait_for_host()
{
    LinkState& s = link_state();
    if (!s.ch->wait(channel::app_side, host_alive)) link_lost();
    s.batched = 0;
}

// Hands the full current area to the host and goes on with the other one,
// which the host served before.
void send_batch()
{
    LinkState& s = link_state();
    settle_batch();
    channel::Writer out(s.ch->buffer(), channel::buffer_size);
    out.u32(channel::msg_batch);
    s.ch->send(out.size(), channel::host_side);
    s.handed_over = true;
    s.area = (s.area + 1) % channel::batch_areas;
    s.batched = 0;
}

void send_reply(int status)
{
    LinkState& s = link_state();
    settle_batch();
    channel::Writer out(s.ch->buffer(), channel::buffer_size);
    out.u32(channel::msg_reply);
    out.i32(status);
    s.in_request = false;
    s.ch->send(out.size(), channel::host_side);
}

// Calls are made only while the host waits for this process.
bool may_call()
{
    const LinkState& s = link_state();
    return s.ch && s.in_request;
}

// A writer for a call that cannot be made: it has overflowed, so nothing
// written to it is ever sent or stored.
channel::Writer refused_writer()
{
    channel::Writer refused(nullptr, 0);
    refused.u32(0);
    return refused;
}

}  // namespace

namespace client {

channel::Writer begin_call(channel::Op op)
{
    LinkState& s = link_state();
    if (!may_call()) return refused_writer();
    settle_batch();
    channel::Writer out(s.ch->buffer(), channel::buffer_size);
    out.u32(channel::msg_call);
    out.u32(op);
    return out;
}

channel::Writer begin_batched(channel::Op op)
{
    LinkState& s = link_state();
    if (!may_call()) return refused_writer();
    channel::Writer out(s.ch->batch(s.area) + s.batched, channel::batch_size - s.batched);
    out.u32(0);  // the call's length, patched in by end_batched
    out.u32(op);
    return out;
}

BatchEnd end_batched(const channel::Writer& out, bool packed)
{
    LinkState& s = link_state();
    if (!packed || !may_call()) return BatchEnd::refused;
    if (!out.ok()) {
        if (s.batched == 0) return BatchEnd::refused;  // too big for an empty area too
        send_batch();
        return BatchEnd::full;
    }
    unsigned char* start = s.ch->batch(s.area) + s.batched;
    const std::uint32_t length = static_cast<std::uint32_t>(out.size() - sizeof length);
    std::memcpy(start, &length, sizeof length);
    s.batched += out.size();
    s.ch->set_batch_length(s.area, s.batched);  // complete: the host takes it even if this process dies now
    if (s.batched >= s.hand_over_at) {
        send_batch();
        s.hand_over_at = std::min(2 * s.hand_over_at, channel::batch_size);
    }
    return BatchEnd::stored;
}

Message finish_call(const channel::Writer& out)
{
    LinkState& s = link_state();
    if (!out.ok() || !s.ch) return {0, channel::Reader(nullptr, 0)};
    s.ch->send(out.size(), channel::host_side);
    wait_for_host();
    channel::Reader in(s.ch->buffer(), s.ch->length());
    std::uint32_t kind = in.u32();
    if (!in.ok()) kind = 0;
    return {kind, in};
}

int call_result(const channel::Writer& out, channel::Reader* rest)
{
    Message m = finish_call(out);
    if (m.kind != channel::msg_answer) return RTERROR;
    int rc = m.in.i32();
    if (!m.in.ok()) return RTERROR;
    if (rest) *rest = m.in;
    return rc;
}

bool write_value(channel::Writer& out, const struct resbuf& rb)
{
    out.i32(rb.restype);
    switch (rb_kind(rb.restype)) {
    case RB_REAL: out.f64(rb.resval.rreal); return true;
    case RB_POINT: out.f64_triple(rb.resval.rpoint[0], rb.resval.rpoint[1], rb.resval.rpoint[2]); return true;
    case RB_SHORT: out.i32(rb.resval.rint); return true;
    case RB_LONG: out.i64(rb.resval.rlong); return true;
    case RB_STRING: out.bytes(rb.resval.rstring ? rb.resval.rstring : ""); return true;
    case RB_NONE: break;
    }
    return false;
}

bool read_value_into(channel::Reader& in, struct resbuf& rb)
{
    int type = in.i32();
    rb.restype = static_cast<short>(type);
    switch (rb_kind(type)) {
    case RB_REAL: rb.resval.rreal = in.f64(); break;
    case RB_POINT:
        for (double& v : rb.resval.rpoint) v = in.f64();
        break;
    case RB_SHORT: rb.resval.rint = static_cast<short>(in.i32()); break;
    case RB_LONG: rb.resval.rlong = static_cast<long>(in.i64()); break;
    case RB_STRING: {
        std::string_view text = in.bytes();
        if (!in.ok()) return false;
        rb.resval.rstring = strndup(text.data(), text.size());
        return rb.resval.rstring != nullptr;
    }
    case RB_NONE: return false;
    }
    return in.ok();
}

struct resbuf* read_value(channel::Reader& in)
{
    struct resbuf* rb = rb_new(RTNONE);
    if (rb && !read_value_into(in, *rb)) {
        ads_relrb(rb);  // a string not read is still null
        return nullptr;
    }
    return rb;
}

bool copy_text(channel::Reader& in, char* result, std::size_t max)
{
    std::string_view text = in.bytes();
    if (!in.ok()) {
        result[0] = '\0';
        return false;
    }
    std::size_t n = text.size() < max ? text.size() : max;
    std::memcpy(result, text.data(), n);
    result[n] = '\0';
    return true;
}

int text_result(const channel::Writer& out, char* result, std::size_t max)
{
    channel::Reader in(nullptr, 0);
    int rc = call_result(out, &in);
    if (rc != RTNORM) {
        result[0] = '\0';
        return rc;
    }
    return copy_text(in, result, max) ? RTNORM : RTERROR;
}

}  // namespace client

extern "C" int ads_init(int argc, char* argv[])
{
    const char* self = argc > 0 && argv && argv[0] ? argv[0] : "application";
    const char* fd_text = std::getenv(channel::fd_env);
    const char* pid_text = std::getenv(channel::host_pid_env);
    if (!fd_text || !pid_text) {
        std::fprintf(stderr, not_in_host_msg, self);
        std::exit(1);
    }
    LinkState& s = link_state();
    std::string error;
    s.ch = channel::Channel::attach(std::atoi(fd_text), error);
    if (!s.ch) {
        std::fprintf(stderr, no_channel_msg, self, error.c_str());
        std::exit(1);
    }
    s.host_pid = static_cast<pid_t>(std::atol(pid_text));
    s.self = self;
    s.ch->mark_connected();
    return RTNORM;
}

extern "C" int ads_link(int cbc)
{
    LinkState& s = link_state();
    if (!s.ch) return RTERROR;
    if (s.in_request) {
        send_reply(cbc);
        if (s.request == RQQUIT) std::exit(0);  // the host ends this process
    }
    for (;;) {
        wait_for_host();
        channel::Reader in(s.ch->buffer(), s.ch->length());
        std::uint32_t kind = in.u32();
        int code = in.i32();
        int funcode = in.i32();
        if (!in.ok() || kind != channel::msg_request) link_lost();
        s.in_request = true;
        s.request = code;
        if (code != RQSUBR) return code;
        s.funcode = funcode;
        auto handler = s.handlers.find(funcode);
        if (handler == s.handlers.end()) return code;
        int status = handler->second();
        send_reply(status == RSERR ? RSERR : RSRSLT);
    }
}

extern "C" int ads_defun(const char* sname, short funcno)
{
    channel::Writer out = client::begin_call(channel::op_defun);
    out.bytes(sname ? sname : "");
    out.i32(funcno);
    return client::call_result(out);
}

// A null handler removes the function code's handler again.
extern "C" int ads_regfunc(int (*fhdl)(void), int fcode)
{
    LinkState& s = link_state();
    if (fhdl)
        s.handlers[fcode] = fhdl;
    else
        s.handlers.erase(fcode);
    return RTNORM;
}

extern "C" int ads_undef(const char* sname, short funcno)
{
    channel::Writer out = client::begin_call(channel::op_undef);
    out.bytes(sname ? sname : "");
    out.i32(funcno);
    return client::call_result(out);
}

extern "C" int ads_getfuncode(void) { return link_state().funcode; }

extern "C" int ads_retvoid(void) { return client::call_result(client::begin_call(channel::op_retvoid)); }
