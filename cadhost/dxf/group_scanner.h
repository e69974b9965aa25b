// Splits DXF text into group-code/value pairs and checks numeric values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cadhost::dxf {

struct Group {
    int code = 0;
    std::string_view value;  // raw value, trailing CR removed
    double real = 0;         // the value, for groups that hold a number
    long integer = 0;
    std::size_t line = 0;    // line of the group code, from 1
};

// Scans a buffer that stays alive while groups are in use.
class GroupScanner {
public:
    explicit GroupScanner(std::string_view data) : data_(data) {}

    // Reads the next group. False at the end of the data or on a fault; then
    // error() says which (empty at a clean end).
    bool next(Group& g);
    const std::string& error() const { return error_; }

private:
    bool take_line(std::string_view& line);
    bool fail(std::size_t line, std::string what);

    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    std::string error_;
};

// Whitespace trimmed from both ends.
std::string_view trimmed(std::string_view s);

}  // namespace cadhost::dxf
