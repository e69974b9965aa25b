#include "rewrite_file.h"

#include "dosfs.h"

int finish_rewrite(FILE *out, const char *temp_path, const char *path)
{
    int failed = ferror(out);
    if (fclose(out) != 0)
        failed = 1;
    if (!failed && dos_rename(temp_path, path) != 0)
        failed = 1;
    if (failed) {
        dos_remove(temp_path);
        return -1;
    }
    return 0;
}
