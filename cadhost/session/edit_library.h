// libedit, loaded when a session on a terminal starts: scripts and front
// ends, which edit no lines, start without it and its libraries.
#pragma once

#include <histedit.h>

namespace cadhost {

// Every libedit function the console calls (kept from the formatter, which
// cannot lay out a list of macro calls).
// clang-format off
#define CADHOST_EDIT_FUNCTIONS(X) \
    X(el_init) X(el_end) X(el_set) X(el_wset) X(el_get) X(el_wgets) X(el_wline) X(el_winsertstr) X(el_deletestr) \
    X(history_winit) X(history_wend) X(history_w)
// clang-format on

struct EditLibrary {
#define CADHOST_EDIT_POINTER(name) decltype(&::name) name;
    CADHOST_EDIT_FUNCTIONS(CADHOST_EDIT_POINTER)
#undef CADHOST_EDIT_POINTER
};

// The library, loaded on the first call. Throws std::runtime_error with the
// reason when it cannot be loaded.
const EditLibrary& edit_library();

}  // namespace cadhost
