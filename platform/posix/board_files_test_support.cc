// The test fixtures' board files on POSIX: the file service the programs use.
#include "platform/posix/posix_files.h"
#include "tests/support/fixture_board.h"

namespace tav {

std::unique_ptr<FileService> make_board_file_service() {
  return std::make_unique<posix::PosixFileService>();
}

}  // namespace tav
