#include "import_command.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ads.h"
#include "config.h"
#include "dosfs.h"
#include "hpgl.h"
#include "options_dialog.h"
#include "settings.h"

static const char BANNER[] = "\nTARVOK Ver. 1.53 - HPGL-Import\n";
static const char FILE_DIALOG_TITLE[] = "TARVOK Ver. 1.53 - Plotdatei w\xE4hlen";
static const char PLOT_EXTENSION[] = "PLT";
static const int FILE_DIALOG_FLAGS = 6; /* Type It disabled, any extension */
static const char DEFAULT_EXTENSION[] = ".PLT";
static const char NAME_PROMPT[] = "\nPlotdateiname [.PLT] : ";
static const char MODE_PROMPT[] = "\nModus 0 Standard / 1 Freihand <0> : ";
static const char PERCENT_PROMPT[] = "\nProzentuale abweichung eingeben <5%>: ";
static const char NO_FILE_MESSAGE[] = "Plotdatei muss angegeben werden.\n";
static const char NAME_TOO_LONG_MESSAGE[] = "Plotdateiname zu lang.\n";
static const char OPEN_FAILED_MESSAGE[] = "Fehler beim oeffnen ... .\n";
static const char NAME_ECHO_FORMAT[] = "\n%s\n";

static int config_loaded = 0;
static char plot_file_name[PLOT_NAME_CAPACITY + 1] = "";

static void set_cmdecho(short value)
{
    struct resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RTSHORT;
    rb.resval.rint = value;
    ads_setvar("CMDECHO", &rb);
}

static int read_filedia(void)
{
    struct resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RTNONE;
    if (ads_getvar("FILEDIA", &rb) != RTNORM || rb.restype != RTSHORT)
        return 0;
    return rb.resval.rint;
}

/* Fills plot_file_name from the file dialog; 0 when a file was chosen. */
static int choose_in_file_dialog(void)
{
    struct resbuf rb;
    rb.rbnext = NULL;
    rb.restype = RTNONE;
    int result = ads_getfiled(FILE_DIALOG_TITLE, NULL, PLOT_EXTENSION, FILE_DIALOG_FLAGS, &rb);
    if (result != RTNORM || rb.restype != RTSTR || rb.resval.rstring == NULL) {
        ads_alert(NO_FILE_MESSAGE);
        return 1;
    }
    /* A path too long for the name buffer is refused, never cut. */
    int fits = strlen(rb.resval.rstring) <= PLOT_NAME_CAPACITY;
    if (fits)
        strcpy(plot_file_name, rb.resval.rstring);
    free(rb.resval.rstring);
    if (!fits) {
        ads_alert(NAME_TOO_LONG_MESSAGE);
        return 1;
    }
    return 0;
}

/* Asks the mode and, for mode 1, the percent on the command line; the
   replies are not checked, so an empty one keeps the value. */
static void ask_options(void)
{
    ads_getint(MODE_PROMPT, &importer_settings.render_mode);
    if (importer_settings.render_mode > 2)
        importer_settings.render_mode = 0;
    if (importer_settings.render_mode == 1)
        ads_getint(PERCENT_PROMPT, &importer_settings.deviation_percent);
}

int import_command(void)
{
    importer_settings.insertion_point[0] = 0.0;
    importer_settings.insertion_point[1] = 0.0;
    importer_settings.render_mode = 0;
    if (!config_loaded) {
        load_configuration();
        config_loaded = 1;
    }
    ads_prompt(BANNER);
    int filedia = read_filedia();

    if (filedia != 0) {
        if (choose_in_file_dialog() != 0)
            return RSRSLT;
    } else if (ads_getstring(0, NAME_PROMPT, plot_file_name) != RTNORM) {
        plot_file_name[0] = '\0';
    }
    if (plot_file_name[0] == '\0') {
        ads_alert(NO_FILE_MESSAGE);
        return RSRSLT;
    }
    if (strchr(plot_file_name, '.') == NULL) {
        if (strlen(plot_file_name) + strlen(DEFAULT_EXTENSION) > PLOT_NAME_CAPACITY) {
            ads_alert(NAME_TOO_LONG_MESSAGE);
            return RSRSLT;
        }
        strcat(plot_file_name, DEFAULT_EXTENSION);
    }

    if (filedia != 0) {
        if (run_options_dialog() != 0)
            return RSRSLT;
    } else {
        ask_options();
    }

    ads_printf(NAME_ECHO_FORMAT, plot_file_name);
    FILE *plot_file = dos_fopen(plot_file_name, "r");
    if (plot_file == NULL) {
        ads_alert(OPEN_FAILED_MESSAGE);
        return RSRSLT;
    }
    set_cmdecho(0);
    ads_command(RTSTR, "_.OSNAP", RTSTR, "_none", RTNONE);
    interpret_plot_file(plot_file, importer_settings.render_mode, importer_settings.deviation_percent);
    fclose(plot_file);
    release_pe_buffer();
    ads_command(RTSTR, "_.redraw", RTNONE);
    ads_command(RTSTR, "_.OSNAP", RTSTR, "_int", RTNONE);
    set_cmdecho(1);
    write_configuration();
    ads_retvoid();
    return RSRSLT;
}
