/*
 * Lends the watch's descriptor to an Asio stream descriptor, waits for it to become readable, and
 * gives it up unclosed at the end.
 */
#include "web/news_wait.h"

#include <utility>

namespace tav::web {

NewsWait::NewsWait(boost::asio::io_context& io, BoardWatch& watch)
    : watch_(watch), descriptor_(io) {}

NewsWait::~NewsWait() {
  if (descriptor_.is_open()) {
    descriptor_.release();  // the watch owns the descriptor
  }
}

bool NewsWait::async_wait(std::function<void()> news) {
  // Assigned at the first wait only: assigning to an open descriptor is an error.
  if (!descriptor_.is_open()) {
    descriptor_.assign(watch_.descriptor());  // the same for the watch's whole life
  }
  descriptor_.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                         [news = std::move(news)](boost::system::error_code error) {
                           // An error, such as a cancelled wait, drops the call.
                           if (!error) {
                             news();
                           }
                         });
  return true;
}

}  // namespace tav::web
