// tavweb's wake on a board change: the wait on the event loop for the news of the
// board's change watch, which ends when the watch's news handle (core/change_watch.h)
// turns readable or is signalled. The build takes the wait of the platform's kind of
// handle: news_wait_posix.cc for a descriptor, news_wait_windows.cc for a HANDLE.
// The loop holds the handle only while a wait is under way, so that news nobody
// wants wakes nobody.
#pragma once

#include <functional>
#include <memory>

#include <boost/asio/io_context.hpp>

#include "core/change_watch.h"

namespace tav::web {

class NewsWait {
 public:
  /// Waits on `io` for the news of `watch`, which must outlive the wait.
  NewsWait(boost::asio::io_context& io, ChangeWatch& watch);
  ~NewsWait();
  NewsWait(const NewsWait&) = delete;
  NewsWait& operator=(const NewsWait&) = delete;

  /// Calls `news` once on the loop when the watch has news to take; not at all when
  /// the wait ends otherwise (the loop stopped, the server gone). False, and no wait,
  /// when the watch cannot be waited on now. One wait at a time, only while the watch
  /// is watching.
  bool async_wait(std::function<void()> news);

 private:
  /// The asynchronous wait on the handle, of the platform's kind.
  struct HandleWait;
  ChangeWatch& watch_;
  std::unique_ptr<HandleWait> wait_;
};

}  // namespace tav::web
