// Why a call failed, in words: the system's text for the error, and for a
// file grown past the process's file-size limit (ulimit -f) the limit too.
#pragma once

#include <string>

namespace host {

std::string error_text(int error);

}  // namespace host
