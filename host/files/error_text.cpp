/*
 * Puts an errno value into words and, for EFBIG under a finite soft RLIMIT_FSIZE, appends that
 * limit, as in "(the file-size limit is 1024 bytes)".
 */
#include "error_text.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

constexpr char limit_part[] = " (the file-size limit is ";
constexpr char bytes_part[] = " bytes)";

}  // namespace

std::string error_text(int error)
{
    std::string text = std::strerror(error);
    rlimit limit{};
    if (error == EFBIG && getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += limit_part + std::to_string(limit.rlim_cur) + bytes_part;
    return text;
}

}  // namespace host
