// tavweb.exe: the board's live page for web browsers on Windows, beside tavlix.exe
// (hosted/tavweb_run.h), on the Windows platform. It serves until Ctrl-C, Ctrl-Break
// or the console's closing.
#include "hosted/tavweb_run.h"
#include "platform/windows/windows_platform.h"

int main() {
  tav::windows::WindowsPlatform platform;
  return tav::run_tavweb(platform);
}
