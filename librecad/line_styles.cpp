#include "line_styles.h"

namespace tarvok_librecad {

DPI::LineType librecad_line_type(const host::LinetypeData& linetype)
{
    int dashes = 0, dots = 0;
    for (double d : linetype.pattern) {
        if (d > 0) ++dashes;
        if (d == 0) ++dots;
    }
    if (dashes == 0) return dots > 0 ? DPI::DotLine : DPI::SolidLine;
    if (dots == 0) return dashes == 1 ? DPI::DashLine : DPI::CenterLine;
    if (dashes == 1) return dots == 1 ? DPI::DashDotLine : DPI::DivideLine;
    return DPI::BorderLine;
}

}  // namespace tarvok_librecad
