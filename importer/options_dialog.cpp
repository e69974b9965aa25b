#include "options_dialog.h"

#include <stdio.h>
#include <string.h>

#include "config.h"
#include "decimal.h"
#include "settings.h"

static const char DIALOG_NAME[] = "tarvok";
static const char LOAD_FAILED_MESSAGE[] = "Dialogladefehler -> TARVOK.DCL";
static const char START_FAILED_MESSAGE[] = "Fehler beim Starten des Dialoges.";
static const char POINT_PROMPT[] = "Einfuegepunkt : ";
static const char POINT_FORMAT[] = "%6.3f";
static const char INT_FORMAT[] = "%d";

/* ads_get_tile's buffer: 31 characters and the terminating zero. */
#define TILE_TEXT_CAPACITY 32
/* Room for any int, and for "%6.3f" of any coordinate a user gives; a
   larger one is cut rather than written past the buffer. */
#define TILE_VALUE_CAPACITY 64

static void set_mode_tiles(ads_hdlg dialog)
{
    int standard = importer_settings.render_mode == 0;
    ads_set_tile(dialog, "standard", standard ? "1" : "0");
    ads_set_tile(dialog, "fhm", standard ? "0" : "1");
}

static void set_tiles(ads_hdlg dialog)
{
    char text[TILE_VALUE_CAPACITY];
    snprintf(text, sizeof text, POINT_FORMAT, importer_settings.insertion_point[0]);
    ads_set_tile(dialog, "x1_pt", text);
    snprintf(text, sizeof text, POINT_FORMAT, importer_settings.insertion_point[1]);
    ads_set_tile(dialog, "y1_pt", text);
    set_mode_tiles(dialog);
    snprintf(text, sizeof text, INT_FORMAT, importer_settings.deviation_percent);
    ads_set_tile(dialog, "sproz", text);
    ads_set_tile(dialog, "slider", text);
    snprintf(text, sizeof text, INT_FORMAT, importer_settings.min_line_length);
    ads_set_tile(dialog, "mllen", text);
    ads_set_tile(dialog, "ptreu", importer_settings.true_scale ? "1" : "0");
    ads_set_tile(dialog, "ptdar", importer_settings.true_drawing ? "1" : "0");
}

static void bind_actions(ads_hdlg dialog)
{
    ads_action_tile(dialog, "pick_1", on_pick_point);
    ads_action_tile(dialog, "standard", on_mode_tile);
    ads_action_tile(dialog, "fhm", on_mode_tile);
    ads_action_tile(dialog, "sproz", on_percent_edit);
    ads_action_tile(dialog, "slider", on_percent_slider);
    ads_action_tile(dialog, "mllen", on_min_length_edit);
    ads_action_tile(dialog, "ptreu", on_true_scale_toggle);
    ads_action_tile(dialog, "ptdar", on_true_drawing_toggle);
}

static int decimal_text(const char *text)
{
    return decimal_value(text, strlen(text));
}

int run_options_dialog(void)
{
    int dcl_id = -1;
    ads_load_dialog(dcl_path, &dcl_id);
    if (dcl_id < 0) {
        ads_alert(LOAD_FAILED_MESSAGE);
        return -1;
    }
    int status = -1;
    for (;;) {
        /* A dialog that has ended cannot run again: every pass after the
           first gets a new one, also after an unknown status of 2 or more.
           If it cannot be created, the command ends as at the first pass. */
        ads_hdlg dialog = NULL;
        ads_new_dialog(DIALOG_NAME, dcl_id, NULLCB, &dialog);
        if (dialog == NULL) {
            ads_alert(START_FAILED_MESSAGE);
            ads_unload_dialog(dcl_id);
            return -1;
        }
        set_tiles(dialog);
        bind_actions(dialog);
        status = -1;
        ads_start_dialog(dialog, &status);
        if (status == PICK_POINT_STATUS)
            ads_getpoint(NULL, POINT_PROMPT, importer_settings.insertion_point);
        if (status < 2)
            break;
    }
    ads_unload_dialog(dcl_id);
    return status == DLGOK ? 0 : 1;
}

void on_pick_point(ads_callback_packet *cpkt)
{
    ads_done_dialog(cpkt->dialog, PICK_POINT_STATUS);
}

void on_mode_tile(ads_callback_packet *cpkt)
{
    importer_settings.render_mode = importer_settings.render_mode != 0 ? 0 : 1;
    set_mode_tiles(cpkt->dialog);
}

void on_percent_edit(ads_callback_packet *cpkt)
{
    char text[TILE_TEXT_CAPACITY] = "";
    ads_get_tile(cpkt->dialog, "sproz", text, sizeof text);
    importer_settings.deviation_percent = decimal_text(text);
    ads_set_tile(cpkt->dialog, "slider", text);
}

void on_percent_slider(ads_callback_packet *cpkt)
{
    int percent = cpkt->value != NULL ? decimal_text(cpkt->value) : 0;
    char text[TILE_VALUE_CAPACITY];
    snprintf(text, sizeof text, INT_FORMAT, percent);
    ads_set_tile(cpkt->dialog, "slider", text);
    ads_set_tile(cpkt->dialog, "sproz", text);
    importer_settings.deviation_percent = percent;
}

void on_min_length_edit(ads_callback_packet *cpkt)
{
    char text[TILE_TEXT_CAPACITY] = "";
    ads_get_tile(cpkt->dialog, "mllen", text, sizeof text);
    importer_settings.min_line_length = decimal_text(text);
}

static int toggle_is_on(const ads_callback_packet *cpkt)
{
    return cpkt->value != NULL && strcmp(cpkt->value, "1") == 0;
}

void on_true_scale_toggle(ads_callback_packet *cpkt)
{
    importer_settings.true_scale = toggle_is_on(cpkt);
}

void on_true_drawing_toggle(ads_callback_packet *cpkt)
{
    importer_settings.true_drawing = toggle_is_on(cpkt);
}
