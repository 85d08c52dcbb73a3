#include <boost/asio/posix/stream_descriptor.hpp>
#include <utility>

#include "web/news_wait.h"

namespace tav::web {

struct NewsWait::HandleWait {
  explicit HandleWait(boost::asio::io_context& io) : descriptor(io) {}
  boost::asio::posix::stream_descriptor descriptor;
};

NewsWait::NewsWait(boost::asio::io_context& io, ChangeWatch& watch)
    : watch_(watch), wait_(std::make_unique<HandleWait>(io)) {}

NewsWait::~NewsWait() {
  if (wait_->descriptor.is_open()) {
    wait_->descriptor.release();  // the watch owns the descriptor
  }
}

bool NewsWait::async_wait(std::function<void()> news) {
  const std::intptr_t handle = watch_.news_handle();
  if (handle == ChangeWatch::kNoNewsHandle) {
    return false;
  }
  // The loop holds the descriptor for this wait alone: held between waits, every event
  // would wake the loop for nothing.
  auto& descriptor = wait_->descriptor;
  descriptor.assign(int(handle));
  descriptor.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                        [this, news = std::move(news)](boost::system::error_code error) {
                          if (wait_->descriptor.is_open()) {
                            wait_->descriptor.release();  // the watch owns the descriptor
                          }
                          if (!error) {
                            news();
                          }
                        });
  return true;
}

}  // namespace tav::web
