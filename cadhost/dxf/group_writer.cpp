#include "group_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace cadhost::dxf {
namespace {

constexpr std::size_t block_size = 4u << 20;  // bytes collected before each write
constexpr char cannot_write[] = "cannot write ";
constexpr char not_finite[] = "the drawing holds a number that is not finite";

std::string reason() { return std::strerror(errno); }

mode_t file_mode()
{
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

GroupWriter::GroupWriter(const std::string& path) : path_(path), temp_path_(path + ".XXXXXX")
{
    int fd = mkstemp(temp_path_.data());
    if (fd < 0) {
        temp_path_.clear();
        fail(reason());
    }
    fchmod(fd, file_mode());  // mkstemp makes it private; the drawing is an ordinary file
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        fail(reason());
    }
    buffer_.reserve(block_size + 4096);
}

GroupWriter::~GroupWriter()
{
    if (file_) std::fclose(file_);
    if (!temp_path_.empty()) unlink(temp_path_.c_str());
}

void GroupWriter::fail(const std::string& what)
{
    throw std::runtime_error(cannot_write + path_ + ": " + what);
}

void GroupWriter::flush()
{
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        fail(reason());
    buffer_.clear();
}

// Group codes stand right-aligned in three columns, as CAD programs write them.
void GroupWriter::code(int c)
{
    if (buffer_.size() >= block_size) flush();
    if (c >= 0 && c < 1000) {
        char digits[4] = {' ', ' ', static_cast<char>('0' + c % 10), '\n'};
        if (c >= 10) digits[1] = static_cast<char>('0' + c / 10 % 10);
        if (c >= 100) digits[0] = static_cast<char>('0' + c / 100);
        buffer_.append(digits, 4);
        return;
    }
    char digits[8];
    auto end = std::to_chars(digits, digits + sizeof digits, c).ptr;
    buffer_.append(digits, end);
    buffer_ += '\n';
}

void GroupWriter::text(int c, std::string_view value)
{
    code(c);
    buffer_ += value;
    buffer_ += '\n';
}

void GroupWriter::real(int c, double value)
{
    if (!std::isfinite(value)) fail(not_finite);  // would make the file unreadable
    code(c);
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::string_view written(digits, static_cast<std::size_t>(end - digits));
    buffer_ += written;
    // "12" would read as an integer to some programs; a real shows its point.
    if (written.find_first_of(".e") == std::string_view::npos) buffer_ += ".0";
    buffer_ += '\n';
}

void GroupWriter::integer(int c, long value)
{
    code(c);
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer_.append(digits, end);
    buffer_ += '\n';
}

void GroupWriter::handle(int c, std::uint64_t value)
{
    code(c);
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    for (char* p = digits; p != end; ++p)
        if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
    buffer_.append(digits, end);
    buffer_ += '\n';
}

void GroupWriter::point(int base, double x, double y, double z)
{
    real(base, x);
    real(base + 10, y);
    real(base + 20, z);
}

void GroupWriter::commit()
{
    flush();
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) fail(reason());
    if (std::rename(temp_path_.c_str(), path_.c_str()) != 0) fail(reason());
    temp_path_.clear();
}

}  // namespace cadhost::dxf
