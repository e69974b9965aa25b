// The channel between the host and one application process: a shared-memory
// region (an inherited memfd) holding one message buffer, a batch area and a
// futex word that says whose turn it is. Exactly one message is outstanding
// at a time: the side whose turn it is reads the message in the buffer and
// writes the next. Calls whose answer the application does not wait for are
// appended to one of two batch areas meanwhile; the host serves the current
// area, in order, whenever it gets the turn and before it reads the message.
// A full area is handed over on its own (msg_batch): the host serves it
// while the application goes on filling the other one, which becomes the
// current area; the application waits for that answer before it writes any
// other message, or the area handed over once it is full again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace channel {

// Environment variables through which a child application finds its host.
inline constexpr char fd_env[] = "ADS_CHANNEL_FD";
inline constexpr char host_pid_env[] = "ADS_HOST_PID";

// Generous: a message of this size or more is refused by the writer.
inline constexpr std::size_t buffer_size = std::size_t{1} << 20;
// As large as the message buffer, so that every call that fits one fits the other.
inline constexpr std::size_t batch_size = buffer_size;
// One area is served while the application fills the other.
inline constexpr unsigned batch_areas = 2;

enum Side : std::uint32_t { host_side = 0, app_side = 1 };

// First word of every message.
enum Kind : std::uint32_t {
    msg_request = 1,  // host -> app: request code, function code
    msg_answer = 2,   // host -> app: the result of a call
    msg_action = 3,   // host -> app: run a tile action (handle, key, value, reason)
    msg_call = 10,    // app -> host: op code and arguments
    msg_reply = 11,   // app -> host: reply status of the request being served
    msg_batch =
        12,  // app -> host: the current batch area is full; answered with an empty msg_answer once served
};

// Second word of a call: which ads_* operation.
// ORDER OP: the host's table of calls (cadhost/session/calls.cpp, indexed by
// the op) and its handlers' declarations (app_server.h) list them in this order.
enum Op : std::uint32_t {
    op_defun,
    op_undef,
    op_retvoid,
    op_command,
    op_entmake,
    op_tblsearch,
    op_getvar,
    op_setvar,
    op_putsym,
    op_findfile,
    op_getfiled,
    op_getstring,
    op_getint,
    op_getpoint,
    op_print,
    op_alert,
    op_fail,
    op_load_dialog,
    op_unload_dialog,
    op_new_dialog,
    op_start_dialog,
    op_done_dialog,
    op_action_tile,
    op_set_tile,
    op_get_tile,
    op_action_done,  // a tile action has returned; answered like op_start_dialog
    op_count
};

// The ops whose calls travel in the batch area: those whose answer the
// client library gives itself (by the rule the host applies too). The host
// serves only these from the area; the client's batch_call takes only these,
// checked when it is compiled.
inline constexpr Op batched_ops[] = {op_entmake};

// Whether calls of op travel in the batch area.
constexpr bool batched(std::uint32_t op)
{
    for (Op b : batched_ops)
        if (b == op) return true;
    return false;
}

struct Region;

// One side's view of the shared region. The host creates it, the child
// application attaches to the inherited descriptor.
class Channel {
public:
    // A new region; nullptr with a reason in error when it cannot be made.
    static std::unique_ptr<Channel> create(std::string& error);
    // The region behind an inherited descriptor.
    static std::unique_ptr<Channel> attach(int fd, std::string& error);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The region's descriptor, which an application inherits.
    int fd() const { return fd_; }
    // Where a message is written and read, buffer_size bytes.
    unsigned char* buffer();
    // Length of the message in the buffer, never above buffer_size.
    std::size_t length() const;

    // A batch area (0 or 1): calls, each as its length (u32) then op and arguments.
    unsigned char* batch(unsigned area);
    // Bytes of the complete calls in a batch area, never above batch_size.
    // The application publishes each call as it completes it, so that the
    // host can still serve them when the application dies.
    std::size_t batch_length(unsigned area) const;
    void set_batch_length(unsigned area, std::size_t n);

    // The application says it has connected; the host asks whether it has.
    void mark_connected();
    bool connected() const;

    // Passes the turn to the other side with a message of n bytes.
    void send(std::size_t n, Side to);
    // Waits until it is me's turn: spin(), then sleep().
    bool wait(Side me, const std::function<bool()>& watch);
    // Spins a few microseconds for me's turn; false when it did not come
    // meanwhile. No spin at all when this process may run on one CPU only or
    // the other side is asleep and not yet woken: the turn cannot come while
    // spinning then. A
    // caller whose watch is costly to make spins first and makes it only then.
    bool spin(Side me) const;
    // Sleeps until me's turn with a timeout and asks watch() on every
    // timeout; false when watch() gives up.
    bool sleep(Side me, const std::function<bool()>& watch);

private:
    Channel(int fd, Region* region);
    int fd_;
    Region* region_;
    bool may_spin_;
};

// Appends values to a message; a message that would not fit is marked
// overflowed and must not be sent.
class Writer {
public:
    Writer(unsigned char* buf, std::size_t capacity) : buf_(buf), cap_(capacity) {}
    void u32(std::uint32_t v) { raw(&v, sizeof v); }
    void i32(std::int32_t v) { raw(&v, sizeof v); }
    void i64(std::int64_t v) { raw(&v, sizeof v); }
    void f64(double v) { raw(&v, sizeof v); }
    // Three reals, the bytes of three f64 calls with one check of the room.
    void f64_triple(double x, double y, double z)
    {
        const double v[3] = {x, y, z};
        raw(v, sizeof v);
    }
    // Length and bytes.
    void bytes(std::string_view s);
    bool ok() const { return !overflow_; }
    std::size_t size() const { return pos_; }

private:
    // Inline: with a constant n the copy is one move, and a LINE call makes dozens.
    void raw(const void* p, std::size_t n)
    {
        if (overflow_ || n > cap_ - pos_) {
            overflow_ = true;
            return;
        }
        std::memcpy(buf_ + pos_, p, n);
        pos_ += n;
    }
    unsigned char* buf_;
    std::size_t cap_;
    std::size_t pos_ = 0;
    bool overflow_ = false;
};

// Takes values from a received message; reading past its end yields zeros
// and marks the reader bad, so a malformed message is never trusted.
class Reader {
public:
    Reader(const unsigned char* buf, std::size_t length) : buf_(buf), len_(length) {}
    std::uint32_t u32()
    {
        std::uint32_t v = 0;
        raw(&v, sizeof v);
        return v;
    }
    std::int32_t i32()
    {
        std::int32_t v = 0;
        raw(&v, sizeof v);
        return v;
    }
    std::int64_t i64()
    {
        std::int64_t v = 0;
        raw(&v, sizeof v);
        return v;
    }
    double f64()
    {
        double v = 0;
        raw(&v, sizeof v);
        return v;
    }
    // Three reals as three f64 calls read them, the length checked once.
    void f64_triple(double& x, double& y, double& z)
    {
        double v[3] = {0, 0, 0};
        raw(v, sizeof v);
        x = v[0];
        y = v[1];
        z = v[2];
    }
    // The bytes stay in the buffer: copy them before the next message.
    std::string_view bytes();
    bool ok() const { return !bad_; }

private:
    void raw(void* p, std::size_t n)
    {
        if (bad_ || n > len_ - pos_) {
            bad_ = true;
            return;
        }
        std::memcpy(p, buf_ + pos_, n);
        pos_ += n;
    }
    const unsigned char* buf_;
    std::size_t len_;
    std::size_t pos_ = 0;
    bool bad_ = false;
};

}  // namespace channel
