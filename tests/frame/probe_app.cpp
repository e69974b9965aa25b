// A small application on the real frame for the host tests. Its first
// command asks what to do next, so that a script can drive every path of
// the frame and of the host's failure handling.
#include <signal.h>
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

static int probe_first(void)
{
    char what[ADS_MAX_STRING + 1] = "";
    ads_getstring(1, "Probe action: ", what);
    if (strcmp(what, "extra") == 0) {        /* codes the frame's table lacks */
        ads_defun("c:probe_high", 2);
        ads_defun("c:probe_low", -1);
    } else if (strcmp(what, "unregister") == 0) { /* code 1 then reaches the frame */
        ads_regfunc(NULL, 1);
    } else if (strcmp(what, "undefine") == 0) {   /* the unload request then fails */
        ads_undef("c:vukh_probe", 0);
    } else if (strcmp(what, "line") == 0) {
        ads_point a = {1, 2, 0}, b = {3, 4, 0};
        struct resbuf *line = ads_buildlist(RTDXF0, "LINE", 10, a, 11, b, 0);
        ads_entmake(line);
        ads_relrb(line);
    } else if (strcmp(what, "crash") == 0) {
        abort();
    } else if (strcmp(what, "exit") == 0) {
        exit(3);
    } else if (strcmp(what, "hang") == 0) {
        for (;;) pause();
    } else if (strcmp(what, "kill host") == 0) {
        kill(getppid(), SIGKILL);
    } else if (strcmp(what, "fail") == 0) {
        return RSERR;
    }
    ads_printf("probe first ran\n");
    return RSRSLT;
}
