/* The application frame both deliverables share: the main loop on the
   host's requests and the table of commands. */
#ifndef FRAME_H
#define FRAME_H

#define COMMAND_COUNT 2

struct command_entry {
    const char *name;     /* "c:" and the command the user types */
    int (*handler)(void); /* returns RSRSLT or RSERR */
};

/* Each deliverable defines its table (the index is the function code) and
   whether the unload request undefines its commands (installer 1). */
extern const struct command_entry command_table[COMMAND_COUNT];
extern const int undefine_on_unload;

/* Answer to RQXLOAD: defines and registers the commands in table order. */
int register_commands(void);
/* Answer to RQXUNLD in the installer: undefines the commands in table order. */
int unregister_commands(void);
/* Runs the handler of an RQSUBR request that reached the frame. */
int dispatch_command(void);
/* Called before every dispatch; nonzero for success. */
int init_application(void);

#endif
