// How far the processes a host started have read a file: the importer's
// place in a big plot, for the progress line.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace plt2dxf {

// The furthest offset of any descriptor on the file (device, inode) held by
// the children of process `host`; nullopt when none is open or /proc does
// not say.
std::optional<std::uintmax_t> read_offset(pid_t host, dev_t dev, ino_t ino);

}  // namespace plt2dxf
