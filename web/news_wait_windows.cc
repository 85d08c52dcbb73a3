#include <windows.h>

#include <utility>

#include "web/news_wait.h"

namespace tav::web {

bool take_changed_nodes(BoardWatch&, std::vector<int>& nodes) {
  nodes.clear();
  return true;  // a change notification does not say which file changed
}

bool sees_every_change(const BoardWatch&) {
  return false;
}

NewsWait::NewsWait(boost::asio::io_context& io, BoardWatch& watch) : watch_(watch), handle_(io) {}

NewsWait::~NewsWait() = default;

bool NewsWait::async_wait(std::function<void()> news) {
  // The notification is made again after it is lost, with a new handle, and the
  // object handle closes what it holds: each wait holds its own copy of the handle.
  handle_.close();
  HANDLE copy = nullptr;
  const HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, watch_.handle(), process, &copy, SYNCHRONIZE, FALSE, 0)) {
    return false;  // the refreshes at the DELAY pace stand in for the wait
  }
  handle_.assign(copy);
  handle_.async_wait([news = std::move(news)](boost::system::error_code error) {
    if (!error) {
      news();
    }
  });
  return true;
}

}  // namespace tav::web
