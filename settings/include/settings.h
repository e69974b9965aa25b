/* The importer's settings: one instance per importer process, written by the
   import command, its configuration file and options dialog, read by the
   interpreter. */
#ifndef IMPORTER_SETTINGS_H
#define IMPORTER_SETTINGS_H

#include "ads.h"

struct importer_settings_t {
    int render_mode;           /* 0 standard, any other value freehand */
    int deviation_percent;     /* freehand deviation in percent */
    int min_line_length;       /* shorter pen-move segments stay straight */
    ads_point insertion_point; /* where the plot's origin lands; Z unused */
    int true_scale;            /* plotter-true scale: IP, IR and SC honoured; saved in TARVOK.CFG */
    int true_drawing;          /* plotter-true drawing: every figure the plot draws; saved in TARVOK.CFG */
};

extern struct importer_settings_t importer_settings;

/* The settings as they stand when the program has been loaded. */
extern const struct importer_settings_t loaded_importer_settings;

#endif
