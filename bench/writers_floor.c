/* The floor of the writers' bench: the least a program can do to replace a file the
   way tavset and tavfake do. It keeps the old file's permission bits, writes the
   content to a temporary file beside it, flushes that to the disk and renames it over
   the old one. writers_bench compiles it with the system's C compiler.

     writers_floor PATH CONTENT */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char temporary[4096];
  struct stat status;
  mode_t mode = 0644;
  size_t length;
  int fd;
  int ok;
  if (argc != 3) {
    return 2;
  }
  snprintf(temporary, sizeof temporary, "%s.XXXXXX", argv[1]);
  if (stat(argv[1], &status) == 0) {
    mode = status.st_mode & 07777;
  }
  fd = mkstemp(temporary);
  if (fd < 0) {
    return 1;
  }
  length = strlen(argv[2]);
  ok = fchmod(fd, mode) == 0 && write(fd, argv[2], length) == (ssize_t)length && fsync(fd) == 0;
  if (close(fd) != 0 || !ok || rename(temporary, argv[1]) != 0) {
    unlink(temporary);
    return 1;
  }
  return 0;
}
