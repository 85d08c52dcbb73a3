// The test fixtures' board files on Windows: the file service the programs use.
#include "platform/windows/windows_files.h"
#include "tests/support/fixture_board.h"

namespace tav {

std::unique_ptr<FileService> make_board_file_service() {
  return std::make_unique<windows::WindowsFileService>();
}

}  // namespace tav
