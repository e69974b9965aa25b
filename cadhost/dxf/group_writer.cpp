#include "group_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "error_text.h"
#include "shortest_fixed.h"

namespace cadhost::dxf {
namespace {

constexpr std::size_t block_size = 4u << 20;   // bytes collected before each write
constexpr std::size_t part_start = 64u << 10;  // first memory of a part
constexpr char cannot_write[] = "cannot write ";
constexpr char not_finite[] = "the drawing holds a number that is not finite";

}  // namespace

GroupWriter::GroupWriter(const std::string& path, host::Place place) : path_(path)
{
    file_.emplace(path, place);
    if (file_->error()) fail(host::error_text(file_->error()));
    buffer_ = std::make_unique_for_overwrite<char[]>(block_size);
    capacity_ = block_size;
}

std::unique_ptr<GroupWriter> GroupWriter::part_of(const GroupWriter& whole)
{
    std::unique_ptr<GroupWriter> p = part();
    p->path_ = whole.path_;  // for its messages
    return p;
}

std::unique_ptr<GroupWriter> GroupWriter::part() { return std::unique_ptr<GroupWriter>(new GroupWriter); }

void GroupWriter::fail(const std::string& what)
{
    throw std::runtime_error(cannot_write + path_ + ": " + what);
}

void GroupWriter::flush()
{
    if (used_ != 0 && !file_->write(buffer_.get(), used_)) fail(host::error_text(file_->error()));
    used_ = 0;
}

char* GroupWriter::make_room(std::size_t n)
{
    if (used_ + n > capacity_ && !file_) {
        std::size_t grown = std::max({used_ + n, 2 * capacity_, part_start});
        auto bigger = std::make_unique_for_overwrite<char[]>(grown);
        if (used_ != 0) std::memcpy(bigger.get(), buffer_.get(), used_);
        buffer_ = std::move(bigger);
        capacity_ = grown;
    } else if (used_ + n > capacity_) {
        flush();
        if (n > capacity_) {
            buffer_ = std::make_unique_for_overwrite<char[]>(n);
            capacity_ = n;
        }
    }
    return buffer_.get() + used_;
}

namespace {

constexpr std::size_t code_room = 8;
constexpr std::size_t number_room = 40;
static_assert(number_room >= shortest_fixed_room);

// A number that is a whole count of millionths, below a billion, written in
// fixed notation with its trailing zeros cut: that is its shortest form and
// reads back exactly (the quotient check). Plot coordinates nearly always
// are, and this is several times cheaper than the general conversion.
// Returns nullptr for any other number.
char* put_millionths(char* p, double value)
{
    constexpr double scale = 1e6;
    if (!(std::fabs(value) < 1e9) || (value == 0 && std::signbit(value))) return nullptr;
    double scaled = std::nearbyint(value * scale);
    if (scaled / scale != value) return nullptr;
    long long k = static_cast<long long>(scaled);
    if (k < 0) {
        *p++ = '-';
        k = -k;
    }
    p = std::to_chars(p, p + 12, k / 1000000).ptr;
    *p++ = '.';
    long long fraction = k % 1000000;
    if (fraction == 0) {
        *p++ = '0';
        return p;
    }
    char digits[6];
    for (int i = 5; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    int last = 5;
    while (digits[last] == '0') --last;
    std::memcpy(p, digits, static_cast<std::size_t>(last + 1));
    return p + last + 1;
}

// The lines of the group codes below 1000, right-aligned in three columns
// as CAD programs write them: a file has a dozen for every entity.
struct CodeLines {
    char of[1000][4];
};

constexpr CodeLines make_code_lines()
{
    CodeLines t{};
    for (int c = 0; c < 1000; ++c) {
        t.of[c][0] = c >= 100 ? static_cast<char>('0' + c / 100) : ' ';
        t.of[c][1] = c >= 10 ? static_cast<char>('0' + c / 10 % 10) : ' ';
        t.of[c][2] = static_cast<char>('0' + c % 10);
        t.of[c][3] = '\n';
    }
    return t;
}

constexpr CodeLines code_lines = make_code_lines();

char* put_code(char* p, int c)
{
    if (c >= 0 && c < 1000) {
        std::memcpy(p, code_lines.of[c], 4);
        return p + 4;
    }
    p = std::to_chars(p, p + code_room - 1, c).ptr;
    *p++ = '\n';
    return p;
}

}  // namespace

void GroupWriter::text(int c, std::string_view value)
{
    char* p = put_code(room(code_room + value.size() + 1), c);
    std::memcpy(p, value.data(), value.size());
    p += value.size();
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.get());
}

void GroupWriter::real(int c, double value)
{
    if (!std::isfinite(value)) fail(not_finite);  // would make the file unreadable
    char* p = put_code(room(code_room + number_room), c);
    if (char* end = put_millionths(p, value)) {
        p = end;
    } else if (char* fixed = put_shortest_fixed(p, value)) {
        p = fixed;
    } else {
        char* start = p;
        p = std::to_chars(p, p + number_room - 4, value).ptr;
        // "12" would read as an integer to some programs; a real shows its point.
        bool plain = true;
        for (char* q = start; q != p; ++q) plain = plain && *q != '.' && *q != 'e';
        if (plain) {
            *p++ = '.';
            *p++ = '0';
        }
    }
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.get());
}

void GroupWriter::integer(int c, long value)
{
    char* p = put_code(room(code_room + number_room), c);
    p = std::to_chars(p, p + number_room - 1, value).ptr;
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.get());
}

void GroupWriter::handle(int c, std::uint64_t value)
{
    char* p = put_code(room(code_room + number_room), c);
    char* start = p;
    p = std::to_chars(p, p + number_room - 1, value, 16).ptr;
    for (char* q = start; q != p; ++q)
        if (*q >= 'a' && *q <= 'f') *q = static_cast<char>(*q - 'a' + 'A');
    *p++ = '\n';
    used_ = static_cast<std::size_t>(p - buffer_.get());
}

void GroupWriter::point(int base, double x, double y, double z)
{
    real(base, x);
    real(base + 10, y);
    real(base + 20, z);
}

void GroupWriter::append(const GroupWriter& part)
{
    flush();  // then the part straight from its memory, without a copy
    if (part.used_ != 0 && !file_->write(part.buffer_.get(), part.used_))
        fail(host::error_text(file_->error()));
}

void GroupWriter::commit()
{
    flush();
    if (int error = file_->commit()) fail(host::error_text(error));
}

}  // namespace cadhost::dxf
