/* DOS-style file layer: the applications build Windows paths ("a:INSTALL.DCL",
   dir + "\TARVOK.DCL"); these calls map them onto the real file system.
   Drive letters map to directories (the host passes its map to its
   applications in the environment variable DOSFS_DRIVES); C: is "/" unless
   mapped; "\" and "/" both separate; names match case-insensitively when the
   exact name does not exist. A link never leads out of its drive: an
   absolute target starts at the drive's directory and ".." stops there. */
#ifndef DOSFS_H
#define DOSFS_H

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Environment variable that carries the drive map: "A=/dir;B=/other". */
#define DOSFS_DRIVES_ENV "DOSFS_DRIVES"

/* Opens a DOS path like fopen. Without "b" in mode the stream is in text
   mode: reading turns CR LF into LF, writing turns LF into CR LF. A
   directory cannot be opened. With "w" the file is replaced only when
   fclose succeeds: until then, and after any failed write, the old file
   stays whole (a link's target is written, a device written through). */
FILE *dos_fopen(const char *path, const char *mode);

/* Opens path like dos_fopen(path, "wb") for a copy whose destination must
   hold only what is written: a link found at the name is replaced by the new
   file, never written through. */
FILE *dos_fcreate(const char *path);

/* Closes a stream without replacing its file: for a stream opened with
   "w" the old file stays as it was; any other stream is just closed. */
void dos_fdiscard(FILE *stream);

/* Creates one directory level. Returns 0, or the error class ENOENT, EEXIST,
   EACCES, or another errno value. */
int dos_mkdir(const char *path);

/* Renames or removes a file; 0 on success, -1 with errno set otherwise. */
int dos_rename(const char *from, const char *to);
int dos_remove(const char *path);

/* The current directory in DOS form ("C:\work\x"), at most size - 1
   characters; NULL when it does not fit. */
char *dos_getcwd(char *buf, size_t size);

/* Splits a path into drive ("C:"), directory (with its leading and trailing
   separators), name and extension (with its dot), like the run-time
   library's _splitpath. Each part is cut to its buffer's size
   (DOS_MAX_DRIVE, DOS_MAX_DIR, DOS_MAX_FNAME, DOS_MAX_EXT); a NULL buffer
   skips that part. */
#define DOS_MAX_DRIVE 3
#define DOS_MAX_DIR 256
#define DOS_MAX_FNAME 256
#define DOS_MAX_EXT 256
void dos_splitpath(const char *path, char *drive, char *dir, char *fname, char *ext);

/* The native path a DOS path names (case-insensitive match applied), at most
   size - 1 characters; returns 0, or -1 when it does not fit. */
int dos_native_path(const char *path, char *buf, size_t size);

/* The DOS form ("A:\INSTALL.DCL", "C:\tmp\x") of a native path: the drive
   whose directory holds it (the longest mapping wins), else C: when C: is
   "/"; returns 0, or -1 when it does not fit or no drive holds it. */
int dos_from_native(const char *native, char *buf, size_t size);

#ifdef __cplusplus
}
#endif

#endif
