// Values of argument lists, entity lists and results as the host and the
// client library decode them from the channel (wire.h).
#pragma once

#include <string>

namespace host {

struct Point {
    double x = 0, y = 0, z = 0;
};

// One token of a host command or one group of an entity list.
// type: RTSTR, RTREAL, RTPOINT, RTSHORT or RTLONG (ads.h); in an entity
// list a DXF group code, RTDXF0 for group 0, with the value in the field its
// code calls for (text 1-9, point 10-18, real 38-59, integer 60-79).
// text holds Latin-1 bytes.
struct Value {
    int type = 0;
    double real = 0;
    Point point;
    int integer = 0;
    std::string text;
};

}  // namespace host
