// The platform's part of tavweb's wake on a board change: the board's change watch
// (inotify on POSIX, a change notification on Windows), the wait on the event loop
// for its news, which ends when the watch's descriptor is readable or its handle is
// signalled, and which nodes' files the news was of. The descriptor is in the loop
// only while a wait is under way, so that news nobody wants wakes nobody.
#pragma once

#include <functional>
#include <vector>

#include <boost/asio/io_context.hpp>

#ifdef _WIN32
#include <boost/asio/windows/object_handle.hpp>

#include "platform/windows/change_notification.h"
#else
#include <boost/asio/posix/stream_descriptor.hpp>

#include "platform/posix/inotify_watch.h"
#endif

namespace tav::web {

#ifdef _WIN32
using BoardWatch = windows::ChangeNotification;
#else
using BoardWatch = posix::InotifyWatch;
#endif

/// The nodes whose files changed in the news taken from `watch` since the last call,
/// ascending, into `nodes`; true when any node's may have, or the platform cannot tell.
bool take_changed_nodes(BoardWatch& watch, std::vector<int>& nodes);
/// True while `watch` raises news for every change of every node's files and can say
/// whose files changed, so that nothing need be read until it does.
bool sees_every_change(const BoardWatch& watch);

class NewsWait {
 public:
  /// Waits on `io` for the news of `watch`, which must outlive the wait.
  NewsWait(boost::asio::io_context& io, BoardWatch& watch);
  ~NewsWait();
  NewsWait(const NewsWait&) = delete;
  NewsWait& operator=(const NewsWait&) = delete;

  /// Calls `news` once on the loop when the watch has news to take; not at all when
  /// the wait ends otherwise (the loop stopped, the server gone). False, and no wait,
  /// when the watch cannot be waited on now. One wait at a time, only while the watch
  /// is watching.
  bool async_wait(std::function<void()> news);

 private:
  BoardWatch& watch_;
#ifdef _WIN32
  boost::asio::windows::object_handle handle_;
#else
  boost::asio::posix::stream_descriptor descriptor_;
#endif
};

}  // namespace tav::web
