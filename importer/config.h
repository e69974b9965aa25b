/* TARVOK.CFG: the importer's settings file, read once per process and
   written after every completed import. */
#ifndef IMPORTER_CONFIG_H
#define IMPORTER_CONFIG_H

#include <stdint.h>

#define CONFIG_FILE_NAME "TARVOK.CFG"
#define CONFIG_MARKER "#1"

/* Capacities of the format (characters, without the terminating zero). */
#define INSTALL_DIR_CAPACITY 151
#define DCL_PATH_CAPACITY 151
/* The longest install directory that still leaves room for "\TARVOK.DCL". */
#define DCL_DIR_CAPACITY (DCL_PATH_CAPACITY - 11)
#define CONFIG_PIECE_CAPACITY 511
#define READ_DATA_LINE_CAPACITY 187
#define WRITTEN_DATA_LINE_CAPACITY 99
#define CONFIG_CWD_CAPACITY 78

/* The reserved field's bit 0: plotter-true scale; bit 1: plotter-true
   drawing; its other bits are carried through unchanged. */
#define RESERVED_TRUE_SCALE 1
#define RESERVED_TRUE_DRAWING 2

struct config_record_t {
    int32_t reserved; /* RESERVED_TRUE_SCALE, RESERVED_TRUE_DRAWING and bits nothing reads */
    int32_t percent;  /* the deviation percent */
    char install_dir[INSTALL_DIR_CAPACITY + 1];
};

extern struct config_record_t config_record;
/* install_dir followed by "\TARVOK.DCL"; empty until a configuration is read. */
extern char dcl_path[DCL_PATH_CAPACITY + 1];
/* 1 once load_configuration read a well-formed record in this process; only
   then does write_configuration write the file back. */
extern int config_read;

/* Finds and reads TARVOK.CFG; sets config_record, dcl_path, the deviation
   percent and plotter-true scale, or alerts that the file is missing. Never
   stops the import. */
void load_configuration(void);

/* Reads the data line after the first line beginning with marker into
   config_record: 0 when found, 1 when the file cannot be opened or holds no
   marker line (config_record unchanged). */
int read_config_section(const char *marker, const char *path);

/* The record of one data line "reserved,percent,install_dir"; the default
   record (0, 0, "ERROR_IN_CFG") unless it has exactly three fields. */
struct config_record_t parse_config_line(const char *line);

/* Writes TARVOK.CFG into the current directory with the current deviation
   percent and plotter-true scale: 0 when written, 1 when not (the old file
   is then left as it was), also when no well-formed configuration was read
   in this process. */
int write_configuration(void);

#endif
