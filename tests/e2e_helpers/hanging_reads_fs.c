/* A file system whose reads hang, for the tests of a reader that must not stall on
 * a dead network share: it serves one file, node.log, with the bytes another file
 * holds at each read, and every read waits (without end) while a flag file exists.
 * Opens, stats and listings answer at once all the while, as a share's cached
 * attributes do.
 *
 *   hanging_reads_fs MOUNTPOINT CONTENT_FILE FLAG_FILE
 *
 * It stays in the foreground until unmounted (fusermount3 -u MOUNTPOINT) or ended. */
#define FUSE_USE_VERSION 31

#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* content_file;
static const char* flag_file;
static const char file_path[] = "/node.log";

/* The size of the content file now; 0 when it is missing. */
static off_t content_size(void) {
  struct stat status;
  return stat(content_file, &status) == 0 ? status.st_size : 0;
}

static int get_attributes(const char* path, struct stat* status, struct fuse_file_info* file) {
  (void)file;
  memset(status, 0, sizeof *status);
  status->st_uid = getuid();
  status->st_gid = getgid();
  if (strcmp(path, "/") == 0) {
    status->st_mode = S_IFDIR | 0755;
    status->st_nlink = 2;
    return 0;
  }
  if (strcmp(path, file_path) == 0) {
    status->st_mode = S_IFREG | 0644;
    status->st_nlink = 1;
    status->st_size = content_size();
    return 0;
  }
  return -ENOENT;
}

static int list_directory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                          struct fuse_file_info* file, enum fuse_readdir_flags flags) {
  (void)offset;
  (void)file;
  (void)flags;
  if (strcmp(path, "/") != 0) {
    return -ENOENT;
  }
  fill(buffer, ".", NULL, 0, 0);
  fill(buffer, "..", NULL, 0, 0);
  fill(buffer, file_path + 1, NULL, 0, 0);
  return 0;
}

static int open_file(const char* path, struct fuse_file_info* file) {
  if (strcmp(path, file_path) != 0) {
    return -ENOENT;
  }
  if ((file->flags & O_ACCMODE) != O_RDONLY) {
    return -EACCES;
  }
  file->direct_io = 1; /* every read comes here, none from the page cache */
  return 0;
}

static int read_file(const char* path, char* buffer, size_t size, off_t offset,
                     struct fuse_file_info* file) {
  (void)path;
  (void)file;
  while (access(flag_file, F_OK) == 0) {
    usleep(20 * 1000);
  }
  FILE* content = fopen(content_file, "rb");
  if (content == NULL) {
    return -EIO;
  }
  size_t got = 0;
  if (fseeko(content, offset, SEEK_SET) == 0) {
    got = fread(buffer, 1, size, content);
  }
  fclose(content);
  return (int)got;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s MOUNTPOINT CONTENT_FILE FLAG_FILE\n", argv[0]);
    return 2;
  }
  /* Whole paths: the file system's threads do not run in the caller's directory. */
  static char content_path[PATH_MAX];
  static char flag_directory[PATH_MAX];
  static char flag_path[PATH_MAX + 256];
  const char* slash = strrchr(argv[3], '/');
  const char* flag_name = slash != NULL ? slash + 1 : argv[3];
  char directory[PATH_MAX];
  snprintf(directory, sizeof directory, "%.*s", slash != NULL ? (int)(slash - argv[3]) : 1,
           slash != NULL ? argv[3] : ".");
  if (realpath(argv[2], content_path) == NULL || realpath(directory, flag_directory) == NULL) {
    fprintf(stderr, "%s: no %s or no directory for %s\n", argv[0], argv[2], argv[3]);
    return 2;
  }
  snprintf(flag_path, sizeof flag_path, "%s/%s", flag_directory, flag_name);
  content_file = content_path;
  flag_file = flag_path;
  static const struct fuse_operations operations = {
      .getattr = get_attributes,
      .readdir = list_directory,
      .open = open_file,
      .read = read_file,
  };
  char* fuse_argv[] = {argv[0], "-f", argv[1], NULL};
  return fuse_main(3, fuse_argv, &operations, NULL);
}
