#include "web/news_wait.h"

#include <utility>

namespace tav::web {

bool take_changed_nodes(BoardWatch& watch, std::vector<int>& nodes) {
  return watch.take_changed_nodes(nodes);
}

bool sees_every_change(const BoardWatch& watch) {
  return watch.sees_every_change();
}

NewsWait::NewsWait(boost::asio::io_context& io, BoardWatch& watch)
    : watch_(watch), descriptor_(io) {}

NewsWait::~NewsWait() {
  if (descriptor_.is_open()) {
    descriptor_.release();  // the watch owns the descriptor
  }
}

bool NewsWait::async_wait(std::function<void()> news) {
  // The loop holds the descriptor for this wait alone: held between waits, every event
  // would wake the loop for nothing.
  descriptor_.assign(watch_.descriptor());
  descriptor_.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                         [this, news = std::move(news)](boost::system::error_code error) {
                           if (descriptor_.is_open()) {
                             descriptor_.release();  // the watch owns the descriptor
                           }
                           if (!error) {
                             news();
                           }
                         });
  return true;
}

}  // namespace tav::web
