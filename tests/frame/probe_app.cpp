// A small application on the real frame for the host tests. Its first
// command asks what to do next, so that a script can drive every path of
// the frame and of the host's failure handling.
#include <dirent.h>
#include <math.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ads.h"
#include "frame.h"

static int probe_first(void);
static int probe_second(void);

const struct command_entry command_table[COMMAND_COUNT] = {
    {"c:vukh_probe", probe_first},
    {"c:probe", probe_second},
};
const int undefine_on_unload = UNDEFINE_ON_UNLOAD;

static int probe_second(void)
{
    ads_printf("probe second ran\n");
    return RSRSLT;
}

/* count lines from (i,0) to (i,1), i counting up in the order made */
static void make_lines(int count)
{
    ads_point a = {0, 0, 0}, b = {0, 1, 0};
    struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0);
    for (int i = 0; i < count; ++i) {
        line->rbnext->resval.rpoint[0] = i;
        line->rbnext->rbnext->resval.rpoint[0] = i;
        ads_entmake(line);
    }
    ads_relrb(line);
}

/* Entity lists the host takes and refuses, each answer printed; then asks
   for the layers that they would have made. */
static void entity_rules(void)
{
    ads_point p = {1, 2, 0}, q = {3, 4, 0}, far = {INFINITY, 0, 0};
    struct resbuf *lists[] = {
        ads_buildlist(RTDXF0, "LINE", 10, p, 11, q, 0),
        ads_buildlist(RTDXF0, "LINE", 10, p, 0),
        ads_buildlist(RTDXF0, "CIRCLE", 10, p, 40, 0.0, 0),
        ads_buildlist(RTDXF0, "TEXT", 8, "bad<name", 10, p, 40, 1.0, 1, "x", 0),
        ads_buildlist(RTDXF0, "TEXT", 8, "T1", 10, p, 40, 2.5, 1, "ok", 0),
        ads_buildlist(RTDXF0, "ARC", 10, p, 40, 1.0, 0),
        ads_buildlist(RTDXF0, "LINE", 10, p, 11, far, 0),
        ads_buildlist(RTDXF0, "CIRCLE", 8, "C1", 10, p, 40, 1.0, 62, 3, 0),
    };
    ads_printf("rules");
    for (size_t i = 0; i < sizeof lists / sizeof lists[0]; ++i) {
        ads_printf(" %d", ads_entmake(lists[i]));
        ads_relrb(lists[i]);
    }
    struct resbuf *t1 = ads_tblsearch("LAYER", "T1", 0);
    struct resbuf *c1 = ads_tblsearch("LAYER", "C1", 0);
    ads_printf("\nlayers T1 %s C1 %s\n", t1 ? "found" : "missing", c1 ? "found" : "missing");
    ads_relrb(t1);
    ads_relrb(c1);
}

/* One entity of each kind made of many parts, and a layer's lineweight,
   as the importer makes them; each answer printed. */
static void many_parts(void)
{
    ads_point o = {0, 0, 0}, a = {0, 0, 0}, b = {10, 0, 0}, c = {10, 10, 0}, d = {0, 10, 0};
    ads_point i1 = {3, 3, 0}, i2 = {7, 3, 0}, i3 = {7, 7, 0}, i4 = {3, 7, 0}, k1 = {1, 1, 0}, k2 = {2, 0, 0};
    struct resbuf *lists[] = {
        ads_buildlist(RTDXF0, "ARC", 8, "P1", 10, c, 40, 2.0, 50, 0.0, 51, 90.0, 370, 35, 0),
        ads_buildlist(RTDXF0, "LWPOLYLINE", 8, "P1", 90, 2L, 70, 1, 43, 0.5, 10, a, 42, 1.0, 10, b, 0),
        ads_buildlist(RTDXF0, "HATCH", 8, "P1", 10, o, 2, "SOLID", 70, 1, 71, 0, 91, 2L, 92, 3L, 72, 0, 73, 1,
                      93, 4L, 10, a, 10, b, 10, c, 10, d, 97, 0L, 92, 2L, 72, 0, 73, 1, 93, 4L, 10, i1, 10,
                      i2, 10, i3, 10, i4, 97, 0L, 75, 0, 76, 1, 98, 0L, 0),
        ads_buildlist(RTDXF0, "HATCH", 8, "P2", 10, o, 2, "_USER", 70, 0, 71, 0, 91, 1L, 92, 3L, 72, 0, 73, 1,
                      93, 4L, 10, a, 10, b, 10, c, 10, d, 97, 0L, 75, 0, 76, 0, 52, 0.0, 41, 1.0, 77, 0, 78,
                      1, 53, 0.0, 43, 0.0, 44, 0.5, 45, 0.0, 46, 1.0, 79, 0, 98, 0L, 0),
        ads_buildlist(RTDXF0, "SPLINE", 8, "P2", 370, 50, 70, 8, 71, 3, 72, 8, 73, 4, 74, 0, 40, 0.0, 40, 0.0,
                      40, 0.0, 40, 0.0, 40, 1.0, 40, 1.0, 40, 1.0, 40, 1.0, 10, a, 10, k1, 10, k2, 10, b, 0),
        ads_buildlist(RTDXF0, "HATCH", 8, "P1", 10, o, 2, "SOLID", 70, 1, 71, 0, 91, 1L, 92, 1L,
                      0), /* an edge path: refused */
    };
    ads_printf("parts");
    for (size_t i = 0; i < sizeof lists / sizeof lists[0]; ++i) {
        ads_printf(" %d", ads_entmake(lists[i]));
        ads_relrb(lists[i]);
    }
    ads_printf(" layer %d\n", ads_command(RTSTR, "_.LAYER", RTSTR, "_LWeight", RTREAL, 0.25, RTSTR, "P1",
                                          RTSTR, "", RTNONE));
}

/* An LWPOLYLINE of count vertices, then a LINE; both answers printed. */
static void long_polyline(long count)
{
    struct resbuf *head = ads_buildlist(RTDXF0, "LWPOLYLINE", 90, count, 0);
    struct resbuf *tail = head->rbnext;
    for (long i = 0; i < count; ++i) {
        ads_point p = {(double)i, (double)(i % 2), 0};
        tail->rbnext = ads_buildlist(10, p, 0);
        tail = tail->rbnext;
    }
    int polyline = ads_entmake(head);
    ads_relrb(head);
    ads_point a = {0, 0, 0}, b = {1, 1, 0};
    struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0);
    ads_printf("polyline %d line %d\n", polyline, ads_entmake(line));
    ads_relrb(line);
}

static int probe_first(void)
{
    char what[ADS_MAX_STRING + 1] = "";
    char then[16] = "";
    int count = 0;
    ads_getstring(1, "Probe action: ", what);
    if (strcmp(what, "extra") == 0) { /* codes the frame's table lacks */
        ads_defun("c:probe_high", 2);
        ads_defun("c:probe_low", -1);
    } else if (strcmp(what, "unregister") == 0) { /* code 1 then reaches the frame */
        ads_regfunc(NULL, 1);
    } else if (strcmp(what, "undefine") == 0) { /* the unload request then fails */
        ads_undef("c:vukh_probe", 0);
    } else if (strcmp(what, "line") == 0) {
        ads_point a = {1, 2, 0}, b = {3, 4, 0};
        struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0);
        ads_entmake(line);
        ads_relrb(line);
    } else if (sscanf(what, "lines %d %15s", &count, then) >= 1) { /* "lines N [crash]" */
        make_lines(count);
        if (strcmp(then, "crash") == 0) abort();
    } else if (strcmp(what, "entity rules") == 0) {
        entity_rules();
    } else if (strcmp(what, "many parts") == 0) {
        many_parts();
    } else if (strncmp(what, "polyline ", 9) == 0) {
        long_polyline(atol(what + 9));
    } else if (strcmp(what, "int") == 0) {
        int n = -1;
        int rc = ads_getint("Number: ", &n);
        ads_printf("int %d rc %d\n", n, rc);
    } else if (strcmp(what, "point") == 0) {
        ads_point p = {-1, -1, -1};
        int rc = ads_getpoint(NULL, "Point: ", p);
        ads_printf("point %g,%g,%g rc %d\n", p[0], p[1], p[2], rc);
    } else if (strcmp(what, "word") == 0) {
        char word[ADS_MAX_STRING + 1] = "";
        int rc = ads_getstring(0, "Word: ", word);
        ads_printf("word [%s] rc %d\n", word, rc);
    } else if (strncmp(what, "osnap ", 6) == 0) {
        struct resbuf mode;
        int rc = ads_command(RTSTR, "_.OSNAP", RTSTR, what + 6, RTNONE);
        ads_getvar("OSMODE", &mode);
        ads_printf("osnap rc %d OSMODE %d\n", rc, mode.resval.rint);
    } else if (strncmp(what, "command ", 8) == 0) { /* "command NAME [ARGUMENT]" */
        char *argument = strchr(what + 8, ' ');
        if (argument) *argument++ = '\0';
        int rc = argument ? ads_command(RTSTR, what + 8, RTSTR, argument, RTNONE)
                          : ads_command(RTSTR, what + 8, RTNONE);
        ads_printf("command rc %d\n", rc);
    } else if (strncmp(what, "circle ", 7) == 0) {
        ads_point c = {5, 5, 0};
        struct resbuf *circle = ads_buildlist(RTDXF0, "CIRCLE", 10, c, 40, atof(what + 7), 0);
        ads_printf("circle rc %d\n", ads_entmake(circle));
        ads_relrb(circle);
    } else if (strncmp(what, "getvar ", 7) == 0) {
        struct resbuf value;
        int rc = ads_getvar(what + 7, &value);
        if (rc == RTNORM && value.restype == RTSTR) {
            ads_printf("getvar [%s]\n", value.resval.rstring);
            free(value.resval.rstring);
        } else {
            ads_printf("getvar rc %d\n", rc);
        }
    } else if (strncmp(what, "findfile ", 9) == 0) {
        char path[ADS_MAX_PATH];
        int rc = ads_findfile(what + 9, path);
        ads_printf("findfile [%s] rc %d\n", path, rc);
    } else if (strncmp(what, "dialog ", 7) == 0) { /* "dialog NAME" of big.dcl in the current folder */
        int id = -1;
        ads_hdlg dialog = NULL;
        int loaded = ads_load_dialog("big.dcl", &id);
        int made = ads_new_dialog(what + 7, id, NULLCB, &dialog);
        ads_printf("dialog load %d new %d\n", loaded, made);
    } else if (strcmp(what, "alert") == 0) {
        ads_alert("Achtung f\xFCr alle");
    } else if (strcmp(what, "crash") == 0) {
        abort();
    } else if (strcmp(what, "exit") == 0) {
        exit(3);
    } else if (strcmp(what, "spawn") == 0) { /* a child and a grandchild in sessions of their own */
        if (fork() == 0) {
            setsid();
            if (fork() == 0) setsid();
            char name[32];
            snprintf(name, sizeof name, "spawned.%d", (int)getpid());
            FILE *mark = fopen(name, "w");
            if (mark) fclose(mark);
            for (;;) pause();
        }
    } else if (strcmp(what, "hang") == 0) {
        for (;;) pause();
    } else if (strcmp(what, "flood") == 0) { /* lines until the host refuses or stops it */
        ads_point a = {1, 2, 0}, b = {3, 4, 0};
        struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0);
        while (ads_entmake(line) == RTNORM)
            ;
        ads_relrb(line);
    } else if (strcmp(what, "stop") == 0) {
        /* a group of its own: a stopped member of a group that becomes
           orphaned is sent SIGHUP, which would end it instead */
        setpgid(0, 0);
        raise(SIGSTOP);
    } else if (strcmp(what, "kill host") == 0) { /* then it must not go on */
        pid_t host = getppid();
        kill(host, SIGKILL);
        /* A new parent means the host has ended, however busy the machine;
           an end meant for this process comes at that moment, so it would
           have come well within the pause. */
        while (getppid() == host) usleep(1000);
        usleep(200000);
        ads_printf("after the host\n");
        FILE *mark = fopen("outlived_host", "w");
        if (mark) fclose(mark);
    } else if (strcmp(what, "shrink") == 0) { /* the region under the host's feet */
        int fd = atoi(getenv("ADS_CHANNEL_FD"));
        int shrunk = ftruncate(fd, 0);
        int grown = ftruncate(fd, 1 << 30);
        ads_printf("shrink %d grow %d\n", shrunk, grown);
    } else if (strcmp(what, "fds") == 0) { /* descriptors beyond 0-2 and the channel */
        int channel = atoi(getenv("ADS_CHANNEL_FD"));
        DIR *dir = opendir("/proc/self/fd");
        int extra = 0;
        struct dirent *e;
        while (dir && (e = readdir(dir)) != NULL) {
            int fd = atoi(e->d_name);
            if (e->d_name[0] != '.' && fd > 2 && fd != channel && fd != dirfd(dir)) ++extra;
        }
        if (dir) closedir(dir);
        ads_printf("extra fds %d\n", extra);
    } else if (strcmp(what, "fail") == 0) {
        return RSERR;
    }
    ads_printf("probe first ran\n");
    return RSRSLT;
}
