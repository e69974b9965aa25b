// Values as they cross the channel, decoded the same way by the host and by
// the client library.
#pragma once

#include <vector>

#include "channel.h"
#include "value_types.h"

struct resbuf;

namespace host {

// Reads one value; false (and the reader bad) for an unknown type or a short message.
bool read_value(channel::Reader& in, Value& out);
// Reads a counted list into out, reusing its storage; false when malformed.
bool read_values(channel::Reader& in, std::vector<Value>& out);
// Writes one value in the form read_value reads.
void write_value(channel::Writer& out, const Value& v);
// The value that read_value gives for a result buffer as the client library
// writes it, without writing and reading it back; false where read_value
// fails (an unknown type, a long beyond 32 bits).
bool value_as_read(const struct resbuf& rb, Value& out);

}  // namespace host
