// Splits DXF text into group-code/value pairs and checks numeric values.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost::dxf {

struct Group {
    int code = 0;
    std::string_view value;  // raw value, trailing CR removed
    double real = 0;         // the value, for groups that hold a number
    long integer = 0;
    std::size_t line = 0;  // line of the group code, from 1
};

// Scans DXF text held in memory, or read from a file block by block so that
// a big file never needs to be in memory at once.
class GroupScanner {
public:
    // Over a buffer that stays alive while groups are in use.
    explicit GroupScanner(std::string_view data) : data_(data) {}
    // Over an open file, read as the groups are taken.
    explicit GroupScanner(std::FILE* file) : file_(file) {}

    // Reads the next group. False at the end of the data or on a fault; then
    // error() says which (empty at a clean end).
    bool next(Group& g);
    const std::string& error() const { return error_; }
    // Values of groups before the last one read are no longer used: the
    // blocks that hold only them may go.
    void release();
    // Up to n bytes from where the scanner stands, reading ahead as needed.
    std::string_view peek(std::size_t n);

private:
    bool take_line(std::string_view& line);
    // Reads the next block of the file, the unread rest of the current one
    // first; false at the end of the file or on a read error.
    bool refill(std::size_t at_least);
    bool fail(std::size_t line, std::string what);

    std::string_view data_;  // all of the text, or the current block of the file
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    std::string error_;
    std::FILE* file_ = nullptr;
    bool at_end_ = false;
    bool read_failed_ = false;
    bool failed_ = false;
    std::vector<std::unique_ptr<char[]>> blocks_;  // the current one last
};

// A value as a message shows it: printable bytes only, cut short, and the
// closing quote (the message has the opening one).
std::string quoted(std::string_view s);

// Whitespace trimmed from both ends.
std::string_view trimmed(std::string_view s);

}  // namespace cadhost::dxf
