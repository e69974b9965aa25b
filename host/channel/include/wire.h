// Values as they cross the channel, decoded the same way by the host and by
// the client library.
#pragma once

#include <vector>

#include "channel.h"
#include "value_types.h"

namespace host {

// Reads one value; false (and the reader bad) for an unknown type or a short message.
bool read_value(channel::Reader& in, Value& out);
// Reads a counted list into out, reusing its storage; false when malformed.
bool read_values(channel::Reader& in, std::vector<Value>& out);
// Writes one value in the form read_value reads.
void write_value(channel::Writer& out, const Value& v);

}  // namespace host
