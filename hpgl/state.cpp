/* The interpreter's one state record: as it stands when the program is
   loaded, and what every run resets. */
#include "state.h"

#include <math.h>

#include "character_sets.h"
#include "label_placement.h"
#include "omitted.h"
#include "pen_colours.h"
#include "pen_widths.h"
#include "scaling.h"
#include "settings.h"

struct interpreter_state_t loaded_interpreter_state(void)
{
    struct interpreter_state_t s = {};
    s.pe_base = 64;
    s.pe_pen_up = 1;
    s.entity_lineweight = NO_LINEWEIGHT;
    return s;
}

struct interpreter_state_t interpreter_state = loaded_interpreter_state();

void reset_run(int render_mode, int deviation_percent)
{
    struct interpreter_state_t *s = &interpreter_state;
    s->pending_held = 0;
    s->pen_position[0] = s->pen_position[1] = 0.0;
    s->last_pair[0] = s->last_pair[1] = 0.0;
    s->pen_up = 1;
    s->relative_mode = 0;
    s->scale_x = s->scale_y = 0.025;
    s->render_mode = render_mode;
    /* A thousandth per percent, not a hundredth: the deviation is relative
       to a point's distance from the plot's origin, so 5 percent moves a
       point by at most 0.5 percent of that distance, a tremor and not a
       tear at the far edge of a plot. */
    s->deviation = deviation_percent * 0.001;
    s->pe_length = 0;
    /* The first encoded pair of every run moves, so that no import draws a
       stray line from where the previous one stopped. */
    s->pe_pen_up = 1;
    s->plot_size_x = s->plot_size_y = 8000;
    s->circle_radius = s->wedge_radius = 0.0;
    s->rect_size_x = s->rect_size_y = 0.0;
    s->text_height = 2.5;
    s->text_angle = 0.0;
    s->char_height = 0.0;
    s->char_width = 0.0;
    s->direction_run = s->direction_rise = 0.0;
    reset_scaling(importer_settings.true_scale);
    s->true_drawing = importer_settings.true_drawing;
    s->pen_away = 0;
    s->polygon_mode = 0;
    outline_clear(&s->polygon);
    s->fill_type = FILL_SOLID;
    s->fill_spacing = 0.0;
    s->fill_angle = 0.0;
    s->pattern_length = 4.0; /* percent of the P1-P2 diagonal */
    s->pattern_mode = 0;
    for (int i = 0; i < LINE_TYPE_COUNT; ++i)
        s->user_gap_count[i] = 0;
    reset_pen_colours();
    reset_label_placement();
    reset_character_sets();
    reset_pen_widths();
    s->rotation = 0;
    s->page_offset = 0.0;
    s->page_right = -HUGE_VAL;
    s->page_drawn = 0;
    s->placed = 0;
    s->window_set = 0;
    s->pcl_raster_open = 0;
    s->pcl_context = 0;
    reset_omitted();
}
