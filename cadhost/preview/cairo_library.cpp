#include "cairo_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace cadhost::preview {
namespace {

constexpr char library_name[] = "libcairo.so.2";
constexpr char cannot_load[] = "cannot load cairo for previews: ";
constexpr char missing_function[] = "no cairo_";  // the missing function's name follows

CairoLibrary load()
{
    void* handle = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(cannot_load + std::string(dlerror()));
    CairoLibrary lib;
#define CADHOST_CAIRO_LOOKUP(name)                                                                           \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "cairo_" #name));                          \
    if (!lib.name) throw std::runtime_error(cannot_load + std::string(missing_function) + #name);
    CADHOST_CAIRO_FUNCTIONS(CADHOST_CAIRO_LOOKUP)
#undef CADHOST_CAIRO_LOOKUP
    return lib;  // the handle stays open: the functions live in it
}

}  // namespace

const CairoLibrary& cairo()
{
    static const CairoLibrary lib = load();
    return lib;
}

}  // namespace cadhost::preview
