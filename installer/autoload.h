/* The last writers of an installation: the host's autoload list and the
   importer's first configuration file, both in the host's directory. */
#ifndef AUTOLOAD_H
#define AUTOLOAD_H

/* Backs up host_dir's APPLOAD.DFS as APPLOAD.100 and rewrites it with the
   entry target_dir + autoload_line appended; 0, or -1 after an alert. */
int extend_autoload_list(const char *host_dir, const char *autoload_line);

/* Writes host_dir's TARVOK.CFG naming install_dir; 0, or 1 when it cannot. */
int write_install_configuration(const char *host_dir, const char *install_dir);

#endif
