/* Outlines: closed loops of vertices, straight or bowed edges between them,
   in drawing units without the insertion offset. The polygon buffer of
   polygon mode is one; the edge and fill figures build their own. */
#ifndef HPGL_OUTLINE_H
#define HPGL_OUTLINE_H

struct outline_vertex {
    double x, y;
    double bulge;   /* of the edge to the next vertex: tan(sweep / 4), 0 straight */
    int drawn;      /* the edge to the next vertex was drawn with the pen down */
    int loop_start; /* the first vertex of a loop */
};

struct outline {
    struct outline_vertex *vertex;
    int count, capacity;
};

/* Forgets every vertex (the memory is kept). */
void outline_clear(struct outline *o);

/* Frees the vertices. */
void outline_free(struct outline *o);

/* Starts a new loop at p; a loop of one vertex before it is dropped. */
void outline_start_loop(struct outline *o, const double p[2]);

/* Adds the edge from the last vertex to p, bowed by `bulge`, drawn or not;
   an edge of no length is left out. */
void outline_edge_to(struct outline *o, const double p[2], double bulge, int drawn);

/* Adds a full circle as a loop of its own: two half-circle edges. */
void outline_circle(struct outline *o, const double centre[2], double radius);

/* Adds the rectangle with corners a and c as a loop of its own. */
void outline_rectangle(struct outline *o, const double a[2], const double c[2]);

/* Adds the wedge (sector) about the centre from the start angle through
   the sweep, degrees, as a loop of its own; a full turn is a circle. */
void outline_wedge(struct outline *o, const double centre[2], double radius, double start, double sweep);

/* Closes the last loop: its closing edge drawn or not, a last vertex on
   the loop's first dropped, its edge being of no length. */
void outline_close_loop(struct outline *o, int drawn);

/* The point at `degrees` (counter-clockwise from east) on the circle;
   exact at quarter turns. */
void point_on_circle(const double centre[2], double radius, double degrees, double out[2]);

/* The index after the last vertex of the loop that starts at `first`. */
int outline_loop_end(const struct outline *o, int first);

/* The bulge of an arc of the sweep in degrees, counter-clockwise positive. */
double bulge_of_sweep(double sweep);

#endif
