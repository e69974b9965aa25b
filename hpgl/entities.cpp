/* Where the plot lands in the drawing, and the one maker of LINE entities. */
#include "entities.h"

#include <math.h>

#include "settings.h"
#include "state.h"

void plot_to_drawing(const double position[2], ads_point out)
{
    out[0] = position[0] + importer_settings.insertion_point[0];
    out[1] = position[1] + importer_settings.insertion_point[1];
    out[2] = 0.0;
}

void drawing_to_plot(const ads_point point, double position[2])
{
    position[0] = point[0] - importer_settings.insertion_point[0];
    position[1] = point[1] - importer_settings.insertion_point[1];
}

void current_point(ads_point out)
{
    plot_to_drawing(interpreter_state.pen_position, out);
}

int point_is_finite(const ads_point p)
{
    return isfinite(p[0]) && isfinite(p[1]);
}

void make_line(const ads_point start, const ads_point end)
{
    struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, start, 11, end, 0);
    if (line == NULL)
        return;
    ads_entmake(line);
    ads_relrb(line);
}
