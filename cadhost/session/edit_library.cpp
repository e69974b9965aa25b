#include "edit_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace cadhost {
namespace {

constexpr char library_name[] = "libedit.so.2";
constexpr char cannot_load[] = "cannot load libedit: ";
constexpr char missing_function[] = "no ";  // the missing function's name follows

EditLibrary load()
{
    void* handle = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(cannot_load + std::string(dlerror()));
    EditLibrary lib;
#define CADHOST_EDIT_LOOKUP(name)                                                                            \
    lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, #name));                                   \
    if (!lib.name) throw std::runtime_error(cannot_load + std::string(missing_function) + #name);
    CADHOST_EDIT_FUNCTIONS(CADHOST_EDIT_LOOKUP)
#undef CADHOST_EDIT_LOOKUP
    return lib;  // the handle stays open: the functions live in it
}

}  // namespace

const EditLibrary& edit_library()
{
    static const EditLibrary lib = load();
    return lib;
}

}  // namespace cadhost
