/* Loaded with LD_PRELOAD into a writer, this makes every change of a file's mode or
   owner fail, as on a FAT image mounted through fuse or an SMB share without unix
   extensions. TAV_SHIM_ERRNO names the error: ENOSYS (the default), EPERM or ENOTSUP. */
#define _GNU_SOURCE
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>

static int fail(void) {
  const char* name = getenv("TAV_SHIM_ERRNO");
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
  return fail();
}
int fchmod(int fd, mode_t mode) {
  (void)fd;
  (void)mode;
  return fail();
}
int fchmodat(int dir, const char* path, mode_t mode, int flags) {
  (void)dir;
  (void)path;
  (void)mode;
  (void)flags;
  return fail();
}
int chown(const char* path, uid_t owner, gid_t group) {
  (void)path;
  (void)owner;
  (void)group;
  return fail();
}
int lchown(const char* path, uid_t owner, gid_t group) {
  (void)path;
  (void)owner;
  (void)group;
  return fail();
}
int fchown(int fd, uid_t owner, gid_t group) {
  (void)fd;
  (void)owner;
  (void)group;
  return fail();
}
int fchownat(int dir, const char* path, uid_t owner, gid_t group, int flags) {
  (void)dir;
  (void)path;
  (void)owner;
  (void)group;
  (void)flags;
  return fail();
}
