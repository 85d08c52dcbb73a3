// The boards the monitor benchmarks run on: a temporary system directory with the
// on-line list, one activity file per node, tavlix.ini and, for the log case, one
// long log file per node; or free nodes without activity files among many other
// files, as a busy board's directory holds. Removed again when the board goes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace tav::bench {

struct BoardShape {
  int nodes = 9;            ///< LINES and VISIBLE
  long delay = 0;           ///< DELAY: 0 refreshes at every pass
  bool logs = false;        ///< every node free, LOGNAME on every line, a log each
  long log_size = 4096;     ///< LOGSIZE
  long log_length = 65536;  ///< bytes in each log file
  /// Every node free and without an activity file, in a directory of this many other
  /// files (0: a node file each, as above). The directory is dated an hour back, as
  /// a board between changes is.
  int other_files = 0;
  /// With other_files: each node's files there too, by their exact names, as on the
  /// board above.
  bool node_files_too = false;
};

class BenchBoard {
 public:
  explicit BenchBoard(const BoardShape& shape) : shape_(shape) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavbench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    dir_ = pattern + "/";
    write_online();
    write_config();
    for (int node = 1; node <= shape.nodes && (shape.other_files == 0 || shape.node_files_too);
         ++node) {
      write_file("USERDOES." + std::to_string(node), activity_of(node));
      if (shape.logs) {
        write_file(log_name(node), log_text(node));
      }
    }
    for (int file = 1; file <= shape.other_files; ++file) {
      write_file("FILE" + std::to_string(file) + ".DAT", "x\r\n");
    }
    if (shape.other_files > 0) {
      const timespec hour_ago{std::time(nullptr) - 3600, 0};
      const timespec times[2] = {hour_ago, hour_ago};
      ::utimensat(AT_FDCWD, dir_.c_str(), times, 0);
    }
  }
  ~BenchBoard() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  BenchBoard(const BenchBoard&) = delete;
  BenchBoard& operator=(const BenchBoard&) = delete;

  /// The system and configuration directory, ending in "/".
  const std::string& dir() const { return dir_; }
  const BoardShape& shape() const { return shape_; }
  std::string log_path(int node) const { return dir_ + log_name(node); }

 private:
  static std::string log_name(int node) { return "NODE" + std::to_string(node) + ".LOG"; }

  /// Odd nodes have a caller on line; even ones are free (with logs or without
  /// activity files, all are).
  bool caller_on(int node) const {
    return !shape_.logs && (shape_.other_files == 0 || shape_.node_files_too) && node % 2 == 1;
  }

  static std::string activity_of(int node) {
    static const char* const kActivities[] = {"Liest Nachrichten",
                                              "L\x84"
                                              "dt Dateien herunter",
                                              "Schreibt eine Nachricht", "Im Hauptmen\x81"};
    return std::string(kActivities[node % 4]) + "\r\n";
  }

  void write_online() const {
    std::string records;
    for (int node = 1; node <= shape_.nodes; ++node) {
      std::string record = caller_on(node) ? "Caller Number " + std::to_string(node) : "";
      record.resize(64, '\0');
      records += record;
    }
    write_file("ONLINE.PRO", records);
  }

  void write_config() const {
    std::string ini = "LINES=" + std::to_string(shape_.nodes) + "\r\n" +
                      "VISIBLE=" + std::to_string(shape_.nodes) + "\r\n" +
                      "DELAY=" + std::to_string(shape_.delay) + "\r\n";
    if (shape_.logs) {
      ini += "LOGNAME=No User OnLine\r\nLOGSIZE=" + std::to_string(shape_.log_size) + "\r\n" +
             "LOGKEY1=CONNECT\r\nLOGMSG1=Online: %l\r\nLOGKEY2=Waiting\r\nLOGMSG2=wartet\r\n" +
             "LOGKEY3=Download\r\nLOGMSG3=l\x84"
             "dt %l\r\n";
      for (int node = 1; node <= shape_.nodes; ++node) {
        ini += "LOGFILE" + std::to_string(node) + "=" + log_path(node) + "\r\n";
      }
    }
    write_file("tavlix.ini", ini);
  }

  /// A mailer-style log whose tail holds a keyword line among ordinary ones.
  std::string log_text(int node) const {
    std::string log;
    for (int entry = 0; static_cast<long>(log.size()) < shape_.log_length; ++entry) {
      switch (entry % 6) {
        case 0:
          log += "+ 12:01:07 CONNECT 33600/ARQ/V34 node " + std::to_string(node) + "\r\n";
          break;
        case 3:
          log += "+ 12:04:51 Download TAVLIX.ZIP 24131 bytes\r\n";
          break;
        default:
          log += "  12:02:13 session entry " + std::to_string(entry) + ", nothing of note\r\n";
      }
    }
    return log;
  }

  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream(dir_ + name, std::ios::binary | std::ios::trunc) << content;
  }

  BoardShape shape_;
  std::string dir_;
};

}  // namespace tav::bench
