#include "menu_patch.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ads.h"
#include "alert.h"
#include "compose.h"
#include "autoload.h"
#include "copy_file.h"
#include "dosfs.h"
#include "install_state.h"

const struct menu_row menu_row_table[MENU_ROW_COUNT] = {
    {"[->Einlesen]", "[TARVOK]^C^Ctarvok\n", "tarvok\n"},
    {"ID_Import", "[TARVOK]^C^Ctarvok\n", "tarvok\n"},
    {"[->Import/Export]", "[TARVOK]^C^Ctarvok\n", "tarvr12\n"},
};

static const char BACKING_UP[] = "Original Menue %s \n wird als %s gesichert. \n";
static const char MENU_FAILED[] = "Fehler bei Menuerstellung!";
static const char MENU_OPEN_FAILED[] = "Fehler beim \xF6"
                                       "ffnen von %s.";
static const char NO_MENU_ROW[] = "Kein Men\xFC"
                                  "eintrag f\xFC"
                                  "r diese AutoCAD-Version \n und Plattform bekannt.";

#define MENU_EXTENSION ".MNU"
#define BACKUP_EXTENSION ".100"
/* Host variable texts are kept up to this many characters. */
#define VARIABLE_LIMIT 151
/* Lines of the menu file are read in pieces of at most this many characters. */
#define PIECE_LIMIT 254

static int sign_of(int value)
{
    return (value > 0) - (value < 0);
}

int row_index(const char *acadver, const char *platform)
{
    /* strncmp compares as unsigned bytes and sorts a shorter text below. */
    return sign_of(strncmp(acadver, "13_", 3)) + sign_of(strncmp(platform, "386", 3));
}

/* Copies the string value of a host variable into text; empty when the host
   has none. */
static void read_string_variable(const char *name, char *text, size_t size)
{
    struct resbuf value;
    value.restype = RTNONE;
    text[0] = '\0';
    if (ads_getvar(name, &value) == RTNORM && value.restype == RTSTR) {
        snprintf(text, size, "%s", value.resval.rstring);
        free(value.resval.rstring);
    }
}

static int begins_with(const char *text, const char *prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

static int ends_line(const char *piece)
{
    size_t length = strlen(piece);
    return length > 0 && piece[length - 1] == '\n';
}

/* The menu item follows the marker's whole line, so a line longer than a
   piece is never split; the marker is tested only where a line begins. */
static void copy_inserting(FILE *in, FILE *out, const char *marker, const char *menu_line)
{
    char piece[PIECE_LIMIT + 1];
    int pending = 1;
    int after_marker = 0;
    int line_start = 1;
    while (fgets(piece, sizeof piece, in) != NULL) {
        if (after_marker && line_start) {
            if (!begins_with(piece, menu_line))
                fputs(menu_line, out);
            after_marker = 0;
            pending = 0;
        }
        fputs(piece, out);
        if (pending && line_start && begins_with(piece, marker))
            after_marker = 1;
        line_start = ends_line(piece);
    }
    if (after_marker) {
        if (!line_start)
            fputc('\n', out);
        fputs(menu_line, out);
    }
}

static short read_short_variable(const char *name)
{
    struct resbuf value;
    value.restype = RTSHORT;
    value.resval.rint = 1;
    ads_getvar(name, &value);
    return value.resval.rint;
}

static void set_short_variable(const char *name, short number)
{
    struct resbuf value;
    value.rbnext = NULL;
    value.restype = RTSHORT;
    value.resval.rint = number;
    ads_setvar(name, &value);
}

/* Loads the menu file with command echo and file dialogs off. */
static void reload_menu(const char *menu_file)
{
    short cmdecho = read_short_variable("CMDECHO");
    short filedia = read_short_variable("FILEDIA");
    set_short_variable("CMDECHO", 0);
    set_short_variable("FILEDIA", 0);
    ads_command(RTSTR, "_.menu", RTSTR, menu_file, RTNONE);
    set_short_variable("CMDECHO", cmdecho);
    set_short_variable("FILEDIA", filedia);
}

/* The two names of a menu: file and backup; 0, or -1 after an alert when
   the base name is too long for them. */
static int menu_names(const char *base, char *menu_file, char *backup)
{
    if ((compose(menu_file, PATH_LIMIT + 1, "%s" MENU_EXTENSION, base) |
         compose(backup, PATH_LIMIT + 1, "%s" BACKUP_EXTENSION, base)) != 0) {
        alert_path(PATH_TOO_LONG, base);
        return -1;
    }
    return 0;
}

int patch_menu(const char *base, const char *marker, const char *menu_line)
{
    char menu_file[PATH_LIMIT + 1], backup[PATH_LIMIT + 1];
    if (menu_names(base, menu_file, backup) != 0)
        return -1;

    FILE *in = dos_fopen(backup, "r");
    if (in == NULL) {
        alert_path(READ_FAILED, backup);
        return -1;
    }
    FILE *out = dos_fopen(menu_file, "w");
    if (out == NULL) {
        fclose(in);
        alert_path(MENU_OPEN_FAILED, menu_file);
        return -1;
    }
    copy_inserting(in, out, marker, menu_line);
    int read_failed = ferror(in);
    fclose(in);
    if (read_failed) {
        dos_fdiscard(out);
        alert_path(READ_FAILED, backup);
        return -1;
    }
    /* The menu is replaced only when the new one was written whole. */
    if (fclose(out) != 0) {
        alert_path(MENU_OPEN_FAILED, menu_file);
        return -1;
    }

    reload_menu(menu_file);
    return 0;
}

void install_menu(void)
{
    char acadver[VARIABLE_LIMIT + 1], platform[VARIABLE_LIMIT + 1];
    char base[PATH_LIMIT + 1];
    read_string_variable("ACADVER", acadver, sizeof acadver);
    read_string_variable("PLATFORM", platform, sizeof platform);
    read_string_variable("MENUNAME", base, sizeof base);

    char menu_file[PATH_LIMIT + 1], backup[PATH_LIMIT + 1];
    if (menu_names(base, menu_file, backup) != 0)
        return;
    ads_printf(BACKING_UP, menu_file, backup);
    if (copy_file(backup, menu_file) == -1)
        return;

    int row = row_index(acadver, platform);
    if (row < 0 || row >= MENU_ROW_COUNT) {
        ads_alert(NO_MENU_ROW);
        return;
    }
    if (patch_menu(base, menu_row_table[row].marker, menu_row_table[row].menu_line) == -1)
        ads_alert(MENU_FAILED);

    /* Without APPLOAD.DFS there is no list to extend; the configuration
       step reports it. */
    if (atoi(install_state.autoload_toggle) == 1 && install_state.host_dir[0] != '\0')
        extend_autoload_list(install_state.host_dir, menu_row_table[row].autoload_line);
}
