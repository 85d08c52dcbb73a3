#include "setter/setter.h"

#include "host/activity_file.h"
#include "host/board_files.h"

namespace tav {
namespace {

constexpr const char* kPathTooLongMessage =
    "Systemverzeichnis zu lang: ein Dateiname darf h\x94"
    "chstens 257 Zeichen haben!\n";

}  // namespace

int setter_main(Host& host, FileService& files, int count, const char* const* arguments) {
  if (count < 2) {
    return 0;
  }
  ActivityText activity;
  join_words(activity, arguments + 1, count - 1);

  PathText path;
  if (!activity_file_path(path.sink(), host.values().system_dir.view(),
                          host.values().node_number)) {
    host.host_print("%s", kPathTooLongMessage);
    return 0;
  }
  HostPause pause(host);
  if (write_activity_file(files, pause, path.c_str(), activity.view()) == WriteResult::gave_up) {
    host.host_print(kGiveUpFormat, path.c_str());
  }
  return 0;
}

}  // namespace tav
