// libFuzzer target: the DXF reader on arbitrary bytes must give a drawing or
// a message, and a good read must write and read back the same (in R12 a
// hatch comes back as the pieces of its area, so there only the read counts).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dxf.h"
#include "reader.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    cadhost::Drawing d;
    cadhost::dxf::ReadReport report = cadhost::dxf::read_data(input, "fuzz.dxf", d);
    if (!report.ok) {
        if (report.error.empty() || !d.entities().empty()) std::abort();  // silent or half-kept
        return 0;
    }
    // The writer must cope with whatever the reader accepted; each worker
    // writes in a folder of its own.
    static const std::string path = fuzz::scratch_dir() + "/roundtrip.dxf";
    const bool r2000 = size % 2 != 0;
    cadhost::dxf::write(d, path, r2000 ? cadhost::dxf::Version::R2000 : cadhost::dxf::Version::R12);
    bool hatched = false;
    for (const cadhost::Entity& e : d.entities()) hatched = hatched || e.kind == cadhost::EntityKind::Hatch;
    cadhost::Drawing back;
    if (!cadhost::dxf::read(path, back).ok) std::abort();
    if ((r2000 || !hatched) && back.entities().size() != d.entities().size()) std::abort();
    return 0;
}
