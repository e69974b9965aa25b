// A canonical JSON listing of a drawing, stable byte for byte, for golden
// tests that compare it with diff.
//
// Layout (one line each for the header parts and for every entity):
//   {"layers":[{"name":"0","colour":7},...],
//     (a layer's "lineweight":n follows its colour where it has one)
//   "current_layer":"0",
//   "limits":{"min":[x,y],"max":[x,y]},
//   "symbols":[{"name":"NAME","value":["text",12,0.500000,...]},...],
//     (only where an application set variables with ads_putsym: by name,
//     each value as its list of strings, integers and reals)
//   "entities":[
//   {"type":"LINE","layer":L,"start":[x,y,z],"end":[x,y,z]},
//   {"type":"CIRCLE","layer":L,"centre":[x,y,z],"radius":r},
//   {"type":"ARC","layer":L,"centre":[x,y,z],"radius":r,"start_angle":a,"end_angle":b},
//   {"type":"TEXT","layer":L,"at":[x,y,z],"height":h,"rotation":rad,"text":"..."},
//     (followed by "style":"...", "halign":n, "valign":n where not the default)
//   {"type":"LWPOLYLINE","layer":L,"closed":false,"vertices":[[x,y,sw,ew,bulge],...]}
//   {"type":"HATCH","layer":L,"pattern":"SOLID","solid":true,"elevation":[x,y,z],"style":s,
//     "pattern_type":t,("angle":a,"scale":s,"double":false,"lines":[[angle,bx,by,ox,oy],...],)
//     "paths":[{"flags":f,"vertices":[[x,y,bulge],...]},...]}   (the pattern part without "solid")
//   {"type":"SPLINE","layer":L,"flags":f,"degree":d,"knots":[k,...],"control":[[x,y,z],...]}
//   ]}
// An entity's own lineweight (370, hundredths of a millimetre) follows its
// layer as "lineweight":n where it is not ByLayer.
// Layers in table order, entities in creation order, separated by ",\n".
// Numbers: "%.6f", with a negative zero written as 0.000000. Angles of ARC
// in degrees, TEXT rotation in radians. Strings are JSON-escaped, their
// Latin-1 bytes converted to UTF-8, control characters as \u00XX.
#pragma once

#include <ostream>

#include "drawing.h"

namespace cadhost {

// Writes the listing described above.
void write_dump(const Drawing& drawing, std::ostream& out);

}  // namespace cadhost
