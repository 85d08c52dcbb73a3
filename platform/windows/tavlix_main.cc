// tavlix.exe: the monitor of the board's nodes in a Windows console, run from a menu
// entry of the BBS or at the prompt (hosted/tavlix_run.h), on the Windows platform.
#include "hosted/tavlix_run.h"
#include "platform/windows/windows_platform.h"

int main() {
  tav::windows::WindowsPlatform platform;
  return tav::run_tavlix(platform);
}
