#include "install_command.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "alert.h"
#include "autoload.h"
#include "compose.h"
#include "copy_file.h"
#include "dosfs.h"
#include "install_state.h"
#include "menu_patch.h"

struct install_state_t install_state = {};

const char *const file_list[] = {"tarvok.exp", "tarvok.exe", "tarvr12.exp", "tarvok.dcl", NULL};

static const char NOT_FROM_DISKETTE[] = "Installation kann nur von Diskettenlaufwerk \n ausgef\xFC"
                                        "hrt werden.";
static const char DIALOG_LOAD_FAILED[] = "Dialogladefehler -> INSTALL.DCL";
static const char DIALOG_START_FAILED[] = "Fehler beim Starten des Dialoges.";
static const char COPYING[] = "Kopiere Dateien..\n";
static const char COPYING_FILE[] = "Kopiere  %s ";
static const char COPIED_BYTES[] = "%d  Bytes OK\n";
static const char COPY_FAILED[] = "Fehler beim kopieren aufgetreten!";
static const char HOST_DIR_UNKNOWN[] =
    "APPLOAD.DFS nicht gefunden.\n Autoload-Liste und TARVOK.CFG \n werden nicht geschrieben.";
static const char TARGET_TOO_LONG[] = "Zielverzeichnis zu lang \n (h\xF6"
                                      "chstens 90 Zeichen).";
static const char TARGET_HAS_COMMA[] = "Zielverzeichnis darf kein Komma enthalten.";

static const char DEFAULT_SUBDIRECTORY[] = "\\tarvok";

/* Loads INSTALL.DCL and creates the named dialog from it; 0, or -1 after
   an alert (the file then unloaded again). */
static int open_dialog(const char *name, int *dcl_id, ads_hdlg *dialog)
{
    ads_load_dialog(install_state.dialog_file, dcl_id);
    if (*dcl_id < 0) {
        ads_alert(DIALOG_LOAD_FAILED);
        return -1;
    }
    *dialog = NULL;
    if (ads_new_dialog(name, *dcl_id, NULLCB, dialog) != RTNORM || *dialog == NULL) {
        ads_alert(DIALOG_START_FAILED);
        ads_unload_dialog(*dcl_id);
        return -1;
    }
    return 0;
}

/* Runs an open dialog to its end and unloads its file; 0 for OK, else 1. */
static int finish_dialog(int dcl_id, ads_hdlg dialog)
{
    int status = DLGCANCEL;
    ads_start_dialog(dialog, &status);
    ads_unload_dialog(dcl_id);
    return status == DLGOK ? 0 : 1;
}

/* The default target: the current directory followed by "\tarvok", or
   empty when that would not fit target_dir. */
static void set_default_target(void)
{
    char cwd[TARGET_DIR_LIMIT + 1];
    if (dos_getcwd(cwd, sizeof cwd) == NULL ||
        compose(install_state.target_dir, TARGET_DIR_LIMIT + 1, "%s%s", cwd, DEFAULT_SUBDIRECTORY) != 0)
        install_state.target_dir[0] = '\0';
}

/* host_dir: drive and directory of APPLOAD.DFS on the host's search path;
   empty when the host finds none. */
static void set_host_dir(void)
{
    char path[ADS_MAX_PATH];
    char drive[DOS_MAX_DRIVE], dir[DOS_MAX_DIR];
    install_state.host_dir[0] = '\0';
    if (ads_findfile("APPLOAD.DFS", path) != RTNORM)
        return;
    dos_splitpath(path, drive, dir, NULL, NULL);
    compose(install_state.host_dir, sizeof install_state.host_dir, "%s%s", drive, dir);
}

int run_install_dialog(void)
{
    strcpy(install_state.menu_toggle, "1");
    strcpy(install_state.autoload_toggle, "1");
    /* Drive a: wins when both diskette drives hold the file. */
    if (ads_findfile("a:INSTALL.DCL", install_state.dialog_file) != RTNORM &&
        ads_findfile("B:INSTALL.DCL", install_state.dialog_file) != RTNORM) {
        ads_alert(NOT_FROM_DISKETTE);
        return -1;
    }
    set_default_target();
    set_host_dir();
    install_state.source_drive[0] = install_state.dialog_file[0];
    install_state.source_drive[1] = ':';
    install_state.source_drive[2] = '\0';

    int dcl_id;
    ads_hdlg dialog;
    if (open_dialog("install", &dcl_id, &dialog) != 0)
        return -1;
    ads_set_tile(dialog, "addmnu", install_state.menu_toggle);
    ads_set_tile(dialog, "aload", install_state.autoload_toggle);
    ads_set_tile(dialog, "zlw", install_state.target_dir);
    ads_action_tile(dialog, "zlw", on_target_edit);
    ads_action_tile(dialog, "addmnu", on_menu_toggle);
    ads_action_tile(dialog, "aload", on_autoload_toggle);
    return finish_dialog(dcl_id, dialog);
}

int run_question_dialog(const char *name)
{
    int dcl_id;
    ads_hdlg dialog;
    if (open_dialog(name, &dcl_id, &dialog) != 0)
        return -1;
    return finish_dialog(dcl_id, dialog);
}

void on_target_edit(ads_callback_packet *cpkt)
{
    ads_get_tile(cpkt->dialog, "zlw", install_state.target_dir, TARGET_DIR_LIMIT + 1);
}

void on_menu_toggle(ads_callback_packet *cpkt)
{
    ads_get_tile(cpkt->dialog, "addmnu", install_state.menu_toggle, sizeof install_state.menu_toggle);
}

void on_autoload_toggle(ads_callback_packet *cpkt)
{
    ads_get_tile(cpkt->dialog, "aload", install_state.autoload_toggle, sizeof install_state.autoload_toggle);
}

/* A target the later steps cannot write (into the configuration's data
   line) is refused before anything is created; nonzero when acceptable. */
static int target_acceptable(void)
{
    if (strlen(install_state.target_dir) > CONFIG_DIR_LIMIT) {
        ads_alert(TARGET_TOO_LONG);
        return 0;
    }
    if (strchr(install_state.target_dir, ',') != NULL) {
        ads_alert(TARGET_HAS_COMMA);
        return 0;
    }
    return 1;
}

/* What a failed creation of the target directory leads to. */
static install_outcome after_mkdir_failure(int error)
{
    switch (error) {
    case ENOENT: return run_question_dialog("pnfound") == 0 ? install_outcome::again : install_outcome::abort;
    case EEXIST:
        return run_question_dialog("pexist") == 0 ? install_outcome::proceed : install_outcome::again;
    case EACCES: return run_question_dialog("adenied") == 0 ? install_outcome::again : install_outcome::abort;
    default: return install_outcome::again;
    }
}

/* The directory loop: the install dialog until the target directory exists
   or the user ends the command. */
static install_outcome ask_for_target(void)
{
    install_outcome outcome = install_outcome::again;
    while (outcome == install_outcome::again) {
        if (run_install_dialog() != 0)
            return install_outcome::abort;
        if (!target_acceptable())
            continue;
        int error = dos_mkdir(install_state.target_dir);
        outcome = error == 0 ? install_outcome::proceed : after_mkdir_failure(error);
    }
    return outcome;
}

/* Copies file_list from the source drive into target_dir, from the first
   file on; nonzero when every file was copied. */
static int copy_installation_files(void)
{
    char source[PATH_LIMIT + 1], destination[PATH_LIMIT + 1];
    for (install_state.file_position = 0; file_list[install_state.file_position] != NULL;
         ++install_state.file_position) {
        const char *name = file_list[install_state.file_position];
        if ((compose(source, sizeof source, "%s\\%s", install_state.source_drive, name) |
             compose(destination, sizeof destination, "%s%s", install_state.target_dir, name)) != 0) {
            alert_path(PATH_TOO_LONG, install_state.target_dir);
            ads_alert(COPY_FAILED);
            return 0;
        }
        ads_printf(COPYING_FILE, destination);
        int count = copy_file(destination, source);
        if (count == -1) {
            ads_alert(COPY_FAILED);
            return 0;
        }
        ads_printf(COPIED_BYTES, count);
    }
    return 1;
}

int install_command(void)
{
    install_outcome outcome = ask_for_target();

    strcpy(install_state.install_dir, install_state.target_dir);
    size_t length = strlen(install_state.target_dir);
    if (length + 1 < sizeof install_state.target_dir) {
        install_state.target_dir[length] = '\\';
        install_state.target_dir[length + 1] = '\0';
    }
    ads_printf("%s", COPYING);

    if (outcome == install_outcome::proceed) {
        if (copy_installation_files() && atoi(install_state.menu_toggle) == 1)
            install_menu();
        if (install_state.host_dir[0] == '\0')
            ads_alert(HOST_DIR_UNKNOWN);
        else
            write_install_configuration(install_state.host_dir, install_state.install_dir);
    }
    ads_retvoid();
    return RSRSLT;
}
