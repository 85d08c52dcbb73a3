// The thread on which tavweb reads the board's files, so that the event loop that
// serves the viewers never waits on a file: a log file on a dead network share may
// take seconds or forever to read, and meanwhile the last texts are served (the
// refresh marks them stale after a bound). One read at a time; what it read is handed
// back on the event loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "web/board_tracker.h"

namespace tav::web {

class BoardReader {
 public:
  /// What a read found, given on the event loop.
  using Done = std::function<void(std::vector<WebLine>)>;

  /// Reads through `board` (which must outlive the reader) and hands the lines back on
  /// `io`.
  BoardReader(boost::asio::io_context& io, const BoardTracker& board);
  /// Waits for the read under way as finish() does; a read that still hangs then is
  /// left to end with the process.
  ~BoardReader();
  BoardReader(const BoardReader&) = delete;
  BoardReader& operator=(const BoardReader&) = delete;

  /// Reads `nodes` on the reader's thread, then calls `done` on the loop. Only while
  /// not busy.
  void read(std::vector<int> nodes, Done done);
  /// From a read() until just before its `done` is called.
  bool busy() const { return busy_; }
  /// Takes no more reads and waits up to `bound` for the one under way: false when it
  /// still has not ended (its thread is then left running).
  bool finish(std::chrono::milliseconds bound);

 private:
  void run();

  boost::asio::io_context& io_;
  const BoardTracker& board_;
  bool busy_ = false;  ///< the loop's own view, set and cleared on the loop
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<std::vector<int>> nodes_;  ///< the read asked for and not yet begun
  Done done_;
  bool reading_ = false;  ///< the thread is in a read
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tav::web
