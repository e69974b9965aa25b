// Internals of the client library shared by its sources: the link state,
// the call round trip over the channel and the batched calls.
#pragma once

#include <cstdint>

#include "ads.h"
#include "channel.h"

namespace client {

// A message the host sent back for a call; kind 0 when the link is lost or
// the call could not be sent.
struct Message {
    std::uint32_t kind;
    channel::Reader in;
};

// Starts a call of op in the channel's buffer; the caller appends arguments.
// Calls outside a request (or on a lost link) give a writer that is not ok.
channel::Writer begin_call(channel::Op op);
// Sends the call and waits for the host's message.
Message finish_call(const channel::Writer& out);
// Sends the call and takes the result code the answer starts with (RTERROR
// when the call failed); the reader is left after it.
int call_result(const channel::Writer& out, channel::Reader* rest = nullptr);

// Appends a call of op to the batch area: pack(out) packs its arguments into
// out and is false when it cannot. When the area is full it is sent first and
// pack runs again. True when the call is stored; false when it cannot be
// made (outside a request, a lost link, too big for the area, not packed).
template <channel::Op op, class Pack>
bool batch_call(Pack pack);

// The parts of batch_call. begin_batched starts a call in the batch area
// (a writer that is not ok when no call can be made); end_batched completes
// it: stored, full (the area was sent: pack again) or refused.
enum class BatchEnd { stored, full, refused };
channel::Writer begin_batched(channel::Op op);
BatchEnd end_batched(const channel::Writer& out, bool packed);

template <channel::Op op, class Pack>
bool batch_call(Pack pack)
{
    static_assert(channel::batched(op), "only the ops of channel::batched_ops travel in the batch area");
    for (;;) {
        channel::Writer out = begin_batched(op);
        bool packed = pack(out);
        BatchEnd end = end_batched(out, packed);
        if (end != BatchEnd::full) return end == BatchEnd::stored;
    }
}

// One value of a result buffer or argument list, as it crosses the channel.
// false for a type whose value is unknown.
bool write_value(channel::Writer& out, const struct resbuf& rb);
// Reads one value into a fresh node; nullptr when the message is bad.
struct resbuf* read_value(channel::Reader& in);
// Copies a received value into rb (strings malloc'd); false when bad.
bool read_value_into(channel::Reader& in, struct resbuf& rb);

// Copies at most max characters of text into result and ends it; false (and
// result empty) when the answer holds no text.
bool copy_text(channel::Reader& in, char* result, std::size_t max);
// Sends the call and copies the text of its answer as copy_text does; the
// result code, with result empty when the call failed.
int text_result(const channel::Writer& out, char* result, std::size_t max);

}  // namespace client
