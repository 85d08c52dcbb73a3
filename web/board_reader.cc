/*
 * Passes one request at a time from the event loop to a worker thread and posts the lines read
 * back to the loop. One mutex guards the request and both flags, and one condition variable wakes
 * the worker for work and finish() when a read ends. busy_ stays outside the mutex, as only read()
 * and the posted handler write it.
 */
#include "web/board_reader.h"

#include <boost/asio/post.hpp>

namespace tav::web {

BoardReader::BoardReader(boost::asio::io_context& io, const BoardTracker& board)
    : io_(io), board_(board), thread_([this] { run(); }) {}

BoardReader::~BoardReader() {
  if (thread_.joinable() && !finish(std::chrono::seconds(1))) {
    thread_.detach();
  }
}

void BoardReader::read(std::vector<int> nodes, Done done) {
  busy_ = true;
  {
    const std::lock_guard lock(mutex_);
    nodes_ = std::move(nodes);
    done_ = std::move(done);
  }
  wake_.notify_all();
}

void BoardReader::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || nodes_.has_value(); });
    if (stopping_) {
      return;
    }
    const std::vector<int> nodes = std::move(*nodes_);
    nodes_.reset();
    Done done = std::move(done_);
    reading_ = true;
    // Unlocked during the read, so that finish() can time out while a file hangs.
    lock.unlock();
    std::vector<WebLine> lines = board_.read(nodes);
    lock.lock();
    reading_ = false;
    wake_.notify_all();
    if (stopping_) {
      return;
    }
    boost::asio::post(io_, [this, done = std::move(done), lines = std::move(lines)]() mutable {
      busy_ = false;
      done(std::move(lines));
    });
  }
}

bool BoardReader::finish(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  if (!wake_.wait_for(lock, bound, [this] { return !reading_; })) {
    return false;
  }
  lock.unlock();
  thread_.join();
  return true;
}

}  // namespace tav::web
