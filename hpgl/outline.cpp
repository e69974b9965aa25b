/* Outlines: closed loops of straight and bowed edges. */
#include "outline.h"

#include <math.h>
#include <stdlib.h>

#include "buffers.h"

// Builds closed loops as one flat array of vertices, where a vertex flagged as loop start opens a
// loop that runs to the next flag or the array's end. Each vertex holds the bulge and pen state of
// the edge that leaves it, so adding an edge writes to the previous vertex before appending the
// new one. The last vertex's edge leads back to the loop's first, and the figure builders set it
// after their final point. The struct must start zeroed, as the first vertex allocates the memory.
#define OUTLINE_START_CAPACITY 64
#define FULL_TURN 360.0
#define RADIANS_PER_DEGREE (M_PI / 180.0)

void outline_clear(struct outline *o)
{
    o->count = 0;
}

void outline_free(struct outline *o)
{
    free(o->vertex);
    o->vertex = NULL;
    o->count = o->capacity = 0;
}

/* Room for one more vertex; 0, or -1 with the alert shown. */
static int reserve_vertex(struct outline *o)
{
    if (o->count < o->capacity)
        return 0;
    int capacity = o->capacity ? o->capacity * 2 : OUTLINE_START_CAPACITY;
    if (capacity <= o->capacity)
        return -1;
    // Stored only once it succeeded, so a failure leaves pointer, count and capacity as they were.
    void *grown = grow_block(o->vertex, (size_t)capacity * sizeof o->vertex[0]);
    if (grown == NULL)
        return -1;
    o->vertex = (struct outline_vertex *)grown;
    o->capacity = capacity;
    return 0;
}

static void add_vertex(struct outline *o, const double p[2], int loop_start)
{
    if (reserve_vertex(o) != 0)
        return;
    struct outline_vertex *v = &o->vertex[o->count++];
    v->x = p[0];
    v->y = p[1];
    // Straight and undrawn until a later call sets the edge that leaves this vertex.
    v->bulge = 0.0;
    v->drawn = 0;
    v->loop_start = loop_start;
}

void outline_start_loop(struct outline *o, const double p[2])
{
    if (o->count > 0 && o->vertex[o->count - 1].loop_start)
        --o->count;
    add_vertex(o, p, 1);
}

void outline_edge_to(struct outline *o, const double p[2], double bulge, int drawn)
{
    // With no vertex to start from, p opens a loop and the bulge and pen state go unused.
    if (o->count == 0) {
        add_vertex(o, p, 1);
        return;
    }
    struct outline_vertex *last = &o->vertex[o->count - 1];
    if (last->x == p[0] && last->y == p[1])
        return;
    last->bulge = bulge;
    last->drawn = drawn;
    add_vertex(o, p, 0);
}

void outline_close_loop(struct outline *o, int drawn)
{
    if (o->count == 0)
        return;
    int first = o->count - 1;
    while (first > 0 && !o->vertex[first].loop_start)
        --first;
    struct outline_vertex *last = &o->vertex[o->count - 1];
    // More than two vertices are required, so a line drawn there and back keeps both its ends. For
    // A, B, C, A the second A goes and C's edge, with the bulge and pen state it already has,
    // leads to the first A.
    if (o->count - first > 2 && last->x == o->vertex[first].x && last->y == o->vertex[first].y) {
        --o->count;
        last = &o->vertex[o->count - 1];
        /* The edge onto the dropped vertex closes the loop now. */
        return;
    }
    last->drawn = drawn;
}

void point_on_circle(const double centre[2], double radius, double degrees, double out[2])
{
    static const double quarter_cos[4] = {1.0, 0.0, -1.0, 0.0};
    double turned = fmod(degrees, FULL_TURN);
    if (turned < 0.0)
        turned += FULL_TURN;
    double c, s;
    // Table values avoid the rounding of cos and sin: -90 turns to 270, quarter 3, giving c = 0
    // and s = quarter_cos[2] = -1.
    if (fmod(turned, FULL_TURN / 4.0) == 0.0) {
        int quarter = (int)(turned / (FULL_TURN / 4.0));
        c = quarter_cos[quarter];
        s = quarter_cos[(quarter + 3) % 4];
    } else {
        c = cos(turned * RADIANS_PER_DEGREE);
        s = sin(turned * RADIANS_PER_DEGREE);
    }
    out[0] = centre[0] + radius * c;
    out[1] = centre[1] + radius * s;
}

void outline_circle(struct outline *o, const double centre[2], double radius)
{
    const double east[2] = {centre[0] + radius, centre[1]};
    const double west[2] = {centre[0] - radius, centre[1]};
    outline_start_loop(o, east);
    outline_edge_to(o, west, 1.0, 1);
    // The second half circle, from west back to east, is the closing edge and adds no vertex.
    if (o->count > 0) {
        o->vertex[o->count - 1].bulge = 1.0;
        o->vertex[o->count - 1].drawn = 1;
    }
}

void outline_rectangle(struct outline *o, const double a[2], const double c[2])
{
    const double corners[3][2] = {{c[0], a[1]}, {c[0], c[1]}, {a[0], c[1]}};
    outline_start_loop(o, a);
    for (int i = 0; i < 3; ++i)
        outline_edge_to(o, corners[i], 0.0, 1);
    if (o->count > 0)
        o->vertex[o->count - 1].drawn = 1;
}

void outline_wedge(struct outline *o, const double centre[2], double radius, double start, double sweep)
{
    // The bulge grows without bound towards a full turn, so one arc edge cannot hold it.
    if (fabs(sweep) >= FULL_TURN) {
        outline_circle(o, centre, radius);
        return;
    }
    double from[2], to[2];
    point_on_circle(centre, radius, start, from);
    point_on_circle(centre, radius, start + sweep, to);
    outline_start_loop(o, centre);
    outline_edge_to(o, from, 0.0, 1);
    outline_edge_to(o, to, bulge_of_sweep(sweep), 1);
    if (o->count > 0)
        o->vertex[o->count - 1].drawn = 1;
}

int outline_loop_end(const struct outline *o, int first)
{
    // The vertex at `first` is not tested, since its own flag would end the search at once.
    int end = first + 1;
    while (end < o->count && !o->vertex[end].loop_start)
        ++end;
    return end;
}

double bulge_of_sweep(double sweep)
{
    // A sweep of 180 gives tan(45°) = 1, one of -90 about -0.414.
    return tan(sweep * RADIANS_PER_DEGREE / 4.0);
}
