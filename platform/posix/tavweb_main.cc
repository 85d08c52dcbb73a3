// tavweb: the board's live page for web browsers, beside the monitor
// (hosted/tavweb_run.h), on the POSIX platform. It serves until SIGINT, SIGTERM or
// SIGHUP.
#include "hosted/tavweb_run.h"
#include "platform/posix/posix_platform.h"

int main(int argc, char** argv) {
  tav::posix::PosixPlatform platform(argc, argv);
  return tav::run_tavweb(platform);
}
