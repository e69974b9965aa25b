// libFuzzer target: the importer reads its settings file (TARVOK.CFG) as it
// does at the start of an import, through the DOS file layer in text mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config.h"
#include "fake_ads.h"
#include "scratch.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fake_ads::reset();
    fake_ads::set_count_only(true);
    fake_ads::set_file(CONFIG_FILE_NAME, fuzz::scratch_file(CONFIG_FILE_NAME, data, size));
    config_record = {0, 0, ""};
    dcl_path[0] = '\0';
    load_configuration();
    // What was read must fit the record and the path it makes.
    if (std::strlen(config_record.install_dir) > INSTALL_DIR_CAPACITY ||
        std::strlen(dcl_path) > DCL_PATH_CAPACITY)
        std::abort();
    fake_ads::reset();  // frees what the run allocated: no second run to look for a leak
    return 0;
}
