#include "autoload.h"

#include <stdio.h>

#include "ads.h"
#include "alert.h"
#include "compose.h"
#include "copy_file.h"
#include "dosfs.h"
#include "install_state.h"

static const char LIST_READ_FAILED[] = "Fehler beim Lesen..";
static const char LIST_OPEN_FAILED[] = "Fehler beim \xD6"
                                       "ffnen ..";
static const char DIRECTORY_TOO_LONG[] = "Installationsverzeichnis zu lang f\xFC"
                                         "r TARVOK.CFG: %s";

#define LIST_NAME "\\APPLOAD.DFS"
#define LIST_BACKUP_NAME "\\APPLOAD.100"
#define CONFIG_NAME "TARVOK.CFG"

/* The autoload entry holds at most this many characters. */
#define ENTRY_LIMIT 255
/* Lines of the list are copied in pieces of at most this many characters. */
#define PIECE_LIMIT 254

static const char *const CONFIG_PIECES[] = {
    "TARVOK 1.52 ",
    "* Konfigrationsdatei \n",
    "* ----------------  CFG Datei ----------------------------------------------- \n",
    "#1\n",
};
static const char CONFIG_DATA_LINE[] = "0,1.000,%s\n";
#define CONFIG_LINE_LIMIT 99

/* Copies in to out unchanged, NUL bytes too; 1 when the last line had no
   line end. */
static int copy_pieces(FILE *in, FILE *out)
{
    char piece[PIECE_LIMIT];
    int open_line = 0;
    size_t got;
    while ((got = fread(piece, 1, sizeof piece, in)) > 0) {
        fwrite(piece, 1, got, out);
        open_line = piece[got - 1] != '\n';
    }
    return open_line;
}

/* Fills the paths of the list and its backup; 0, or -1 when they would not
   fit. */
static int list_paths(const char *host_dir, char *list, char *backup)
{
    return compose(list, PATH_LIMIT + 1, "%s" LIST_NAME, host_dir) |
           compose(backup, PATH_LIMIT + 1, "%s" LIST_BACKUP_NAME, host_dir);
}

int extend_autoload_list(const char *host_dir, const char *autoload_line)
{
    char list[PATH_LIMIT + 1], backup[PATH_LIMIT + 1];
    if (list_paths(host_dir, list, backup) != 0) {
        alert_path(PATH_TOO_LONG, host_dir);
        return -1;
    }
    char entry[ENTRY_LIMIT + 1];
    if (compose(entry, sizeof entry, "%s%s", install_state.target_dir, autoload_line) != 0) {
        alert_path(PATH_TOO_LONG, install_state.target_dir);
        return -1;
    }

    if (copy_file(backup, list) == -1)
        return -1;
    FILE *in = dos_fopen(backup, "r");
    if (in == NULL) {
        ads_alert(LIST_READ_FAILED);
        return -1;
    }
    FILE *out = dos_fopen(list, "w");
    if (out == NULL) {
        fclose(in);
        ads_alert(LIST_OPEN_FAILED);
        return -1;
    }
    /* An entry after a last line without line end starts a line of its own. */
    if (copy_pieces(in, out))
        fputc('\n', out);
    fputs(entry, out);
    int read_failed = ferror(in);
    fclose(in);
    if (read_failed) {
        dos_fdiscard(out);
        ads_alert(LIST_READ_FAILED);
        return -1;
    }
    /* The list is replaced only when the new one was written whole. */
    if (fclose(out) != 0) {
        ads_alert(LIST_OPEN_FAILED);
        return -1;
    }
    return 0;
}

int write_install_configuration(const char *host_dir, const char *install_dir)
{
    char path[PATH_LIMIT + 1];
    if (compose(path, sizeof path, "%s\\" CONFIG_NAME, host_dir) != 0) {
        alert_path(PATH_TOO_LONG, host_dir);
        return 1;
    }
    /* The data line's 99 characters leave install_dir 90. */
    char data_line[CONFIG_LINE_LIMIT + 1];
    if (compose(data_line, sizeof data_line, CONFIG_DATA_LINE, install_dir) != 0) {
        alert_path(DIRECTORY_TOO_LONG, install_dir);
        return 1;
    }

    /* Unwritten, the importer would go on pointing at the old directory, so
       the user is told, as for the installer's other files. */
    FILE *out = dos_fopen(path, "w");
    if (out == NULL) {
        alert_path(WRITE_FAILED, path);
        return 1;
    }
    for (const char *piece : CONFIG_PIECES)
        fputs(piece, out);
    fputs(data_line, out);
    int failed = ferror(out);
    if (failed)
        dos_fdiscard(out);
    else if (fclose(out) != 0)
        failed = 1;
    if (failed)
        alert_path(WRITE_FAILED, path);
    return failed ? 1 : 0;
}
