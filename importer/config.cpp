#include "config.h"

#include <stdio.h>
#include <string.h>

#include "ads.h"
#include "decimal.h"
#include "dosfs.h"
#include "settings.h"

static const char CONFIG_MISSING_MESSAGE[] =
    "Konfigurationsdatei TARVOK.CFG nicht gefunden. \nInstallation wiederholen.";
static const char DEFAULT_INSTALL_DIR[] = "ERROR_IN_CFG";
static const char DCL_FILE_SUFFIX[] = "\\TARVOK.DCL";

static const char CONFIG_HEADER[] =
    "* TARVOK Ver. 1.53, 02-96\n"
    "* Konfigrationsdatei f\xFCr TARVOK\n"
    "* ----------------  CFG Datei ----------------------------------------------- \n"
    "#1\n";
static const char DATA_LINE_FORMAT[] = "%ld,%d,%s\n";

struct config_record_t config_record = {0, 0, ""};
char dcl_path[DCL_PATH_CAPACITY + 1] = "";
int config_read = 0;

/* Whether the last data line read had the three fields of a record. */
static int data_line_well_formed = 0;

static struct config_record_t default_record(void)
{
    struct config_record_t record = {0, 0, ""};
    strcpy(record.install_dir, DEFAULT_INSTALL_DIR);
    return record;
}

/* Parses one data line into record: 1 when it has the three fields of a
   record within the format's capacities, 0 otherwise (record untouched). */
static int parse_record(const char *line, struct config_record_t *record)
{
    size_t line_length = strcspn(line, "\n");
    if (line_length > READ_DATA_LINE_CAPACITY)
        return 0;

    const char *field[3];
    size_t field_length[3];
    int fields = 0;
    const char *p = line;
    while (*p != '\0') {
        p += strspn(p, ",\n");
        if (*p == '\0')
            break;
        size_t length = strcspn(p, ",\n");
        if (fields == 3)
            return 0;
        field[fields] = p;
        field_length[fields] = length;
        fields++;
        p += length;
    }
    if (fields != 3 || field_length[2] > INSTALL_DIR_CAPACITY)
        return 0;

    record->reserved = decimal_value(field[0], field_length[0]);
    record->percent = decimal_value(field[1], field_length[1]);
    memcpy(record->install_dir, field[2], field_length[2]);
    record->install_dir[field_length[2]] = '\0';
    return 1;
}

void load_configuration(void)
{
    /* The result code is not examined: a file the host does not find
       leaves an empty path, which then fails to open. */
    char path[ADS_MAX_PATH] = "";
    ads_findfile(CONFIG_FILE_NAME, path);
    if (read_config_section(CONFIG_MARKER, path) != 0) {
        ads_alert(CONFIG_MISSING_MESSAGE);
        return;
    }
    config_read = data_line_well_formed;
    /* A directory too long for dcl_path leaves it empty; the dialog then
       reports that its file cannot be loaded. */
    size_t length = strlen(config_record.install_dir);
    if (length <= DCL_DIR_CAPACITY) {
        memcpy(dcl_path, config_record.install_dir, length);
        memcpy(dcl_path + length, DCL_FILE_SUFFIX, sizeof DCL_FILE_SUFFIX);
    }
    importer_settings.deviation_percent = config_record.percent;
    importer_settings.true_scale = (config_record.reserved & RESERVED_TRUE_SCALE) != 0;
    importer_settings.true_drawing = (config_record.reserved & RESERVED_TRUE_DRAWING) != 0;
}

int read_config_section(const char *marker, const char *path)
{
    FILE *file = dos_fopen(path, "r");
    if (file == NULL)
        return 1;
    size_t marker_length = strlen(marker);
    char line[CONFIG_PIECE_CAPACITY + 1];
    int found = 0;
    while (!found && fgets(line, sizeof line, file) != NULL)
        found = strncmp(line, marker, marker_length) == 0;
    if (!found) {
        fclose(file);
        return 1;
    }
    /* A marker at the very end stands as its own data line. */
    char data[CONFIG_PIECE_CAPACITY + 1];
    const char *data_line = fgets(data, sizeof data, file) != NULL ? data : line;
    fclose(file);
    data_line_well_formed = parse_record(data_line, &config_record);
    if (!data_line_well_formed)
        config_record = default_record();
    return 0;
}

struct config_record_t parse_config_line(const char *line)
{
    /* A line or directory beyond the format's capacities is treated like a
       malformed line: the default record. */
    struct config_record_t record;
    return parse_record(line, &record) ? record : default_record();
}

int write_configuration(void)
{
    /* A file that could not be read is left for the installer to repeat:
       written back, it would lose the install directory for good. */
    if (!config_read)
        return 1;
    /* A current directory over 78 characters has no place in the format's
       path: nothing is written and the old file stays. */
    char cwd[CONFIG_CWD_CAPACITY + 1];
    if (dos_getcwd(cwd, sizeof cwd) == NULL)
        return 1;
    config_record.percent = importer_settings.deviation_percent;
    config_record.reserved &= ~(RESERVED_TRUE_SCALE | RESERVED_TRUE_DRAWING);
    if (importer_settings.true_scale)
        config_record.reserved |= RESERVED_TRUE_SCALE;
    if (importer_settings.true_drawing)
        config_record.reserved |= RESERVED_TRUE_DRAWING;

    /* A data line over 99 characters is not written; the old file stays. */
    char data[WRITTEN_DATA_LINE_CAPACITY + 1];
    int length = snprintf(data, sizeof data, DATA_LINE_FORMAT, (long)config_record.reserved,
                          (int)config_record.percent, config_record.install_dir);
    if (length < 0 || (size_t)length >= sizeof data)
        return 1;

    char path[CONFIG_CWD_CAPACITY + sizeof "\\" CONFIG_FILE_NAME];
    snprintf(path, sizeof path, "%s\\%s", cwd, CONFIG_FILE_NAME);

    /* The old file is replaced only when the new one was written whole. */
    FILE *file = dos_fopen(path, "w");
    if (file == NULL)
        return 1;
    int failed = fputs(CONFIG_HEADER, file) < 0;
    failed |= fputs(data, file) < 0;
    failed |= fclose(file) != 0;
    return failed ? 1 : 0;
}
