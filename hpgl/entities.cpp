/* Where the plot lands in the drawing, and the one maker of LINE entities. */
#include "entities.h"

#include <math.h>

#include "configuration.h"
#include "pen_widths.h"
#include "settings.h"
#include "state.h"

/* plot_to_drawing with plotter-true drawing: turned and moved onto its
   page, and the page's extent kept. */
static void place_on_page(const double position[2], ads_point out)
{
    struct interpreter_state_t *s = &interpreter_state;
    double paper[2] = {position[0], position[1]};
    if (s->placed)
        frame_to_paper(position, paper);
    out[0] = paper[0] + importer_settings.insertion_point[0];
    out[1] = paper[1] + importer_settings.insertion_point[1];
    out[2] = 0.0;
    s->page_drawn = 1;
    if (out[0] > s->page_right)
        s->page_right = out[0];
}

void plot_to_drawing(const double position[2], ads_point out)
{
    if (interpreter_state.true_drawing) {
        place_on_page(position, out);
        return;
    }
    out[0] = position[0] + importer_settings.insertion_point[0];
    out[1] = position[1] + importer_settings.insertion_point[1];
    out[2] = 0.0;
}

void drawing_to_plot(const ads_point point, double position[2])
{
    position[0] = point[0] - importer_settings.insertion_point[0];
    position[1] = point[1] - importer_settings.insertion_point[1];
    if (interpreter_state.placed) {
        const double paper[2] = {position[0], position[1]};
        paper_to_frame(paper, position);
    }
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
    if (interpreter_state.window_set) {
        ads_point a = {start[0], start[1], start[2]}, b = {end[0], end[1], end[2]};
        if (clip_to_window(a, b))
            make_line_within(a, b);
        return;
    }
    make_line_within(start, end);
}

int pen_draws(void)
{
    return !interpreter_state.pen_away;
}

void make_line_within(const ads_point start, const ads_point end)
{
    if (!pen_draws())
        return;
    const int lineweight = interpreter_state.entity_lineweight;
    struct resbuf *line = lineweight == NO_LINEWEIGHT
                              ? ads_buildlist(RTDXF0, "LINE", 10, start, 11, end, 0)
                              : ads_buildlist(RTDXF0, "LINE", 10, start, 11, end, 370, lineweight, 0);
    if (line == NULL)
        return;
    ads_entmake(line);
    ads_relrb(line);
}

void add_to_list(struct entity_list *list, struct resbuf *part)
{
    if (part == NULL) {
        list->failed = 1;
        return;
    }
    if (list->head == NULL)
        list->head = part;
    else
        list->tail->rbnext = part;
    while (part->rbnext != NULL)
        part = part->rbnext;
    list->tail = part;
}

void make_listed(struct entity_list *list)
{
    if (!list->failed && list->head != NULL && pen_draws())
        ads_entmake(list->head);
    ads_relrb(list->head);
}

void add_lineweight(struct entity_list *list)
{
    if (interpreter_state.entity_lineweight != NO_LINEWEIGHT)
        add_to_list(list, ads_buildlist(370, interpreter_state.entity_lineweight, 0));
}

void make_circle(const ads_point centre, double radius)
{
    struct entity_list list = {NULL, NULL, 0};
    if (!point_is_finite(centre) || !isfinite(radius) || !in_window(centre))
        return;
    add_to_list(&list, ads_buildlist(RTDXF0, "CIRCLE", 10, centre, 40, radius, 0));
    add_lineweight(&list);
    make_listed(&list);
}

void make_arc(const ads_point centre, double radius, double start_angle, double end_angle)
{
    struct entity_list list = {NULL, NULL, 0};
    if (!point_is_finite(centre) || !isfinite(radius) || !isfinite(start_angle) || !isfinite(end_angle) ||
        !in_window(centre))
        return;
    if (interpreter_state.rotation != 0) {
        start_angle = fmod(paper_angle(start_angle), 360.0);
        end_angle = fmod(paper_angle(end_angle), 360.0);
    }
    add_to_list(&list,
                ads_buildlist(RTDXF0, "ARC", 10, centre, 40, radius, 50, start_angle, 51, end_angle, 0));
    add_lineweight(&list);
    make_listed(&list);
}
