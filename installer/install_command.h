/* The install command, its dialogs and their tile actions. */
#ifndef INSTALL_COMMAND_H
#define INSTALL_COMMAND_H

#include "ads.h"

/* The handler of "c:vukh_inst" and "c:install"; returns RSRSLT. */
int install_command(void);

/* Shows the install dialog with its defaults; -1 when it cannot be shown
   (alerted), 0 for OK, 1 for any other ending. */
int run_install_dialog(void);

/* Shows one of the question dialogs of INSTALL.DCL; results as above. */
int run_question_dialog(const char *name);

/* Tile actions of the install dialog: each keeps its tile's value. */
void on_target_edit(ads_callback_packet *cpkt);
void on_menu_toggle(ads_callback_packet *cpkt);
void on_autoload_toggle(ads_callback_packet *cpkt);

#endif
