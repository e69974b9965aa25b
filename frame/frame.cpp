#include "frame.h"

#include "ads.h"

static const char REGISTER_FAILED_MESSAGE[] = "Unable to register %s command.\n";
static const char INIT_MESSAGE[] = "initacad\n";

int register_commands(void)
{
    for (int code = 0; code < COMMAND_COUNT; ++code) {
        const struct command_entry *entry = &command_table[code];
        if (ads_defun(entry->name, (short)code) != RTNORM || ads_regfunc(entry->handler, code) != RTNORM) {
            ads_printf(REGISTER_FAILED_MESSAGE, entry->name);
            return RSERR;
        }
    }
    return RSRSLT;
}

int unregister_commands(void)
{
    for (int code = 0; code < COMMAND_COUNT; ++code)
        if (ads_undef(command_table[code].name, (short)code) != RTNORM)
            return RSERR;
    return RSRSLT;
}

int dispatch_command(void)
{
    int code = ads_getfuncode();
    if (code < 0 || code >= COMMAND_COUNT)
        return RSERR;
    return command_table[code].handler();
}

int init_application(void)
{
    ads_prompt(INIT_MESSAGE);
    return 1;
}
