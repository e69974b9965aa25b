// libFuzzer target: the host's autoload list (APPLOAD.DFS) extended by the
// installer, then read by the host: every path it loaded before is still
// there, in order, and the importer's entry comes last.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "autoload.h"
#include "autoload_list.h"
#include "fake_ads.h"
#include "install_state.h"
#include "scratch.h"

namespace {

constexpr char target_dir[] = "C:\\TARVOK\\";
constexpr char entry_name[] = "TARVOK.EXP";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake_ads::reset();
    fake_ads::set_count_only(true);
    std::strcpy(install_state.target_dir, target_dir);
    const std::string list = fuzz::scratch_file("APPLOAD.DFS", data, size);
    std::vector<std::string> before = cadhost::read_autoload_list(list);
    if (extend_autoload_list(fuzz::scratch_dir().c_str(), entry_name) != 0)
        std::abort();  // no fault to meet here
    std::vector<std::string> after = cadhost::read_autoload_list(list);
    before.push_back(std::string(target_dir) + entry_name);
    if (after != before) std::abort();
    fake_ads::reset();  // frees what the run allocated: no second run to look for a leak
    return 0;
}
