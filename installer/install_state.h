/* The installer's state: one record for the life of the loaded program. */
#ifndef INSTALL_STATE_H
#define INSTALL_STATE_H

#include "ads.h"

/* Every path composed from target_dir, host_dir or the menu name. */
#define PATH_LIMIT 127
/* Characters the tile and the current directory may give target_dir. */
#define TARGET_DIR_LIMIT 254
/* install_dir in the configuration's data line "0,1.000,%s\n" (99 characters). */
#define CONFIG_DIR_LIMIT 90

/* The state of the directory loop. */
enum class install_outcome {
    again = 0,  /* show the install dialog once more */
    abort = 1,  /* end without installing */
    proceed = 2 /* the target directory exists; copy the files */
};

struct install_state_t {
    char dialog_file[ADS_MAX_PATH];         /* INSTALL.DCL as ads_findfile found it */
    char target_dir[TARGET_DIR_LIMIT + 2];  /* room for the trailing backslash */
    char menu_toggle[2];                    /* "1" or "0" */
    char autoload_toggle[2];                /* "1" or "0" */
    char host_dir[ADS_MAX_PATH];            /* where APPLOAD.DFS is; empty when not found */
    char source_drive[3];                   /* "a:" or "B:" */
    char install_dir[TARGET_DIR_LIMIT + 2]; /* target_dir without its trailing backslash */
    int file_position;                      /* next entry of file_list to copy */
};

extern struct install_state_t install_state;

/* The installation files, copied in this order; ends with a null entry. */
extern const char *const file_list[];

#endif
