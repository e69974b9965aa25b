// Buffered output of DXF group-code/value pairs to one file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "file_replacement.h"

namespace cadhost::dxf {

// Collects groups in a large buffer and writes it out in big blocks; the file
// appears at its path only when commit() succeeds.
class GroupWriter {
public:
    // Opens the replacement of `path`, or the file there to be written
    // into. Throws std::runtime_error.
    explicit GroupWriter(const std::string& path, host::Place place = host::Place::replace);
    // A writer that collects one part of whole's output in memory, so that
    // parts can be made on other threads and appended to whole in order.
    static std::unique_ptr<GroupWriter> part_of(const GroupWriter& whole);
    // A part made before the file is known; its failures name no file.
    static std::unique_ptr<GroupWriter> part();
    GroupWriter(const GroupWriter&) = delete;
    GroupWriter& operator=(const GroupWriter&) = delete;

    // One group: the code's line, then the value as text, a real, an
    // integer or a hexadecimal handle.
    void text(int code, std::string_view value);
    void real(int code, double value);
    void integer(int code, long value);
    void handle(int code, std::uint64_t value);
    // The three coordinates of a point as codes base, base+10, base+20.
    void point(int base, double x, double y, double z);

    // Writes what is left and puts the file in place. Throws.
    void commit();

    // Adds what a part has collected after this writer's own groups.
    void append(const GroupWriter& part);
    // Empties a part for reuse, keeping its memory.
    void clear() { used_ = 0; }
    // Bytes a part holds.
    std::size_t size() const { return used_; }

private:
    GroupWriter() = default;
    // Where the next n bytes go, after writing out the block when it is full.
    char* room(std::size_t n) { return used_ + n <= capacity_ ? buffer_.get() + used_ : make_room(n); }
    // room when the bytes do not fit: a part grows, a file's block is written out.
    char* make_room(std::size_t n);
    void flush();
    [[noreturn]] void fail(const std::string& what);

    std::string path_;
    std::optional<host::FileReplacement> file_;  // none for a part, which grows in memory instead
    // Left uninitialised: zero-filling megabytes would cost a small save more than writing it.
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

}  // namespace cadhost::dxf
