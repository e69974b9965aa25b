/* The import command behind "c:tarvok" and "c:vukh_tarvok". */
#ifndef IMPORTER_IMPORT_COMMAND_H
#define IMPORTER_IMPORT_COMMAND_H

/* Capacity of the plot file name, the appended ".PLT" included. */
#define PLOT_NAME_CAPACITY 135

/* One import: asks for the plot file and the options, interprets the file
   into the drawing and saves the configuration. Returns RSRSLT always. */
int import_command(void);

#endif
