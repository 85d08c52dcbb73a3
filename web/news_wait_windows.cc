#include <windows.h>

#include <boost/asio/windows/object_handle.hpp>
#include <utility>

#include "web/news_wait.h"

namespace tav::web {

struct NewsWait::HandleWait {
  explicit HandleWait(boost::asio::io_context& io) : handle(io) {}
  boost::asio::windows::object_handle handle;
};

NewsWait::NewsWait(boost::asio::io_context& io, ChangeWatch& watch)
    : watch_(watch), wait_(std::make_unique<HandleWait>(io)) {}

NewsWait::~NewsWait() = default;

bool NewsWait::async_wait(std::function<void()> news) {
  // The notification is made again after it is lost, with a new handle, and the
  // object handle closes what it holds: each wait holds its own copy of the handle.
  auto& handle = wait_->handle;
  handle.close();
  HANDLE copy = nullptr;
  const HANDLE process = ::GetCurrentProcess();
  const HANDLE news_handle = reinterpret_cast<HANDLE>(watch_.news_handle());
  if (!::DuplicateHandle(process, news_handle, process, &copy, SYNCHRONIZE, FALSE, 0)) {
    return false;  // the refreshes at the DELAY pace stand in for the wait
  }
  handle.assign(copy);
  handle.async_wait([news = std::move(news)](boost::system::error_code error) {
    if (!error) {
      news();
    }
  });
  return true;
}

}  // namespace tav::web
