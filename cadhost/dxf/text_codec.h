// Label bytes (Latin-1) to DXF string values and back.
#pragma once

#include <string>
#include <string_view>

namespace cadhost::dxf {

// Longest string value a DXF group may hold.
inline constexpr std::size_t max_value_length = 255;

// Encodes a TEXT value: bytes 0xA0-0xFF as they are, other non-ASCII bytes as
// \U+00XX, control characters in caret notation, "^" as "^ ", each '%' of a
// run of two or more as "%%%"; cut at a whole character to stay within 255.
std::string encode_text(std::string_view latin1);

// Encodes a table name (layer, style): as encode_text without the percent and
// caret rules, which only TEXT values know.
std::string encode_name(std::string_view latin1);

// Decodes a TEXT value back into Latin-1 bytes: undoes \U+XXXX, caret notation
// and the %% codes (%%% percent, %%d degree, %%p plus-minus, %%c diameter,
// %%nnn byte). With utf8 set the value is UTF-8 (files of AC1021 and later).
std::string decode_text(std::string_view value, bool utf8);

// Decodes a table name: \U+XXXX (and UTF-8 when utf8 is set) only.
std::string decode_name(std::string_view value, bool utf8);

}  // namespace cadhost::dxf
