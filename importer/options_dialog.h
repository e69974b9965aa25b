/* The import options dialog "tarvok": insertion point, rendering mode,
   deviation percent, minimum line length, plotter-true scale and drawing,
   edited in place. */
#ifndef IMPORTER_OPTIONS_DIALOG_H
#define IMPORTER_OPTIONS_DIALOG_H

#include "ads.h"

/* End status of a pass ended by the pick button. */
#define PICK_POINT_STATUS 4

/* Runs the dialog from dcl_path: 0 after OK, 1 after Cancel or a dialog that
   did not start, -1 when the file did not load or the dialog was not created. */
int run_options_dialog(void);

/* Tile actions. */
/* "pick_1": ends the pass so that the point can be picked. */
void on_pick_point(ads_callback_packet *cpkt);
/* "standard" and "fhm": flips the rendering mode, whichever was acted on. */
void on_mode_tile(ads_callback_packet *cpkt);
/* "sproz": takes the typed percent and moves the slider to it. */
void on_percent_edit(ads_callback_packet *cpkt);
/* "slider": takes the slider's percent and writes it into "sproz". */
void on_percent_slider(ads_callback_packet *cpkt);
/* "mllen": takes the typed minimum line length. */
void on_min_length_edit(ads_callback_packet *cpkt);
/* "ptreu": takes the toggle's plotter-true scale. */
void on_true_scale_toggle(ads_callback_packet *cpkt);
/* "ptdar": takes the toggle's plotter-true drawing. */
void on_true_drawing_toggle(ads_callback_packet *cpkt);

#endif
