// tavlix on a POSIX terminal: the monitor of the board's nodes, run in the BBS host's
// place (hosted/tavlix_run.h), on the POSIX platform.
#include "hosted/tavlix_run.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  tav::posix::PosixPlatform platform(argc, argv);
  return tav::run_tavlix(platform);
}
