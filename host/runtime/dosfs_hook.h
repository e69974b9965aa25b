// A hook for tests of the race that the DOS layer's writers must survive:
// another process changing folders between a path's resolution and the
// operation on it.
#pragma once

namespace host {

// Called, when set, after each DOS path was resolved and before it is used.
extern void (*dosfs_after_resolve)();

}  // namespace host
