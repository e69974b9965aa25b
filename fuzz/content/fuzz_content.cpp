// libFuzzer target: telling a plot file by its first bytes, whatever they
// are, reads none past them and never hangs.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plt2dxf::content_of_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
