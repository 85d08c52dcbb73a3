/* Loaded with LD_PRELOAD into a writer, this gives it a file system that fails or
   lies, as a sysop's may.
   TAV_SHIM_ERRNO: every change of a file's mode or owner fails with ENOSYS (the
   default), EPERM or ENOTSUP, as on a FAT image mounted through fuse or an SMB share
   without unix extensions; with LIE it reports success and changes nothing.
   TAV_SHIM_RENAME=EXDEV: every rename fails with EXDEV, as across mounts; unset,
   renames are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

static int change(void) {
  const char* name = getenv("TAV_SHIM_ERRNO");
  if (name != NULL && strcmp(name, "LIE") == 0) {
    return 0;
  }
  errno = ENOSYS;
  if (name != NULL && strcmp(name, "EPERM") == 0) {
    errno = EPERM;
  } else if (name != NULL && strcmp(name, "ENOTSUP") == 0) {
    errno = ENOTSUP;
  }
  return -1;
}

int chmod(const char* path, mode_t mode) {
  (void)path;
  (void)mode;
  return change();
}
int fchmod(int fd, mode_t mode) {
  (void)fd;
  (void)mode;
  return change();
}
int fchmodat(int dir, const char* path, mode_t mode, int flags) {
  (void)dir;
  (void)path;
  (void)mode;
  (void)flags;
  return change();
}
int chown(const char* path, uid_t owner, gid_t group) {
  (void)path;
  (void)owner;
  (void)group;
  return change();
}
int lchown(const char* path, uid_t owner, gid_t group) {
  (void)path;
  (void)owner;
  (void)group;
  return change();
}
int fchown(int fd, uid_t owner, gid_t group) {
  (void)fd;
  (void)owner;
  (void)group;
  return change();
}
int fchownat(int dir, const char* path, uid_t owner, gid_t group, int flags) {
  (void)dir;
  (void)path;
  (void)owner;
  (void)group;
  (void)flags;
  return change();
}

int rename(const char* from, const char* to) {
  const char* fault = getenv("TAV_SHIM_RENAME");
  if (fault != NULL && strcmp(fault, "EXDEV") == 0) {
    errno = EXDEV;
    return -1;
  }
  int (*real)(const char*, const char*) =
      (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}
