// hold_file.exe PATH SHARING MILLISECONDS: keeps the file PATH open for reading the
// way another Windows program may (SHARING: "none", or "rw" for a C run time's fopen,
// which shares reading and writing but not deleting) for MILLISECONDS, for the
// end-to-end tests of the writers' attempts. Says "held" on standard output once the
// file is open; exits 1 when it cannot open it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: hold_file PATH none|rw MILLISECONDS\n");
    return 2;
  }
  const DWORD sharing = std::strcmp(argv[2], "rw") == 0 ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "hold_file: cannot open %s\n", argv[1]);
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  ::Sleep(DWORD(std::strtoul(argv[3], nullptr, 10)));
  ::CloseHandle(file);
  return 0;
}
