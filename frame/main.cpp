/* The program's main function: links with the host and serves its requests
   until the host ends the process. */
#include <stdio.h>
#include <stdlib.h>

#include "ads.h"
#include "frame.h"

static const char LINK_FAILED_MESSAGE[] = "ads_link failed: %d.\n";

int main(int argc, char *argv[])
{
    ads_init(argc, argv);
    int reply = RSRSLT;
    for (;;) {
        int request = ads_link(reply);
        if (request < 0) {
            printf(LINK_FAILED_MESSAGE, request);
            fflush(stdout);
            exit(1);
        }
        reply = RSRSLT;
        switch (request) {
        case RQXLOAD: reply = register_commands(); break;
        case RQXUNLD:
            if (undefine_on_unload)
                reply = unregister_commands();
            break;
        case RQSUBR:
            if (init_application())
                reply = dispatch_command();
            break;
        default: break;
        }
    }
}
