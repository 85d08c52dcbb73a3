#include "web/refreshing_server.h"

#include <algorithm>

namespace tav::web {

RefreshingServer::RefreshingServer(boost::asio::io_context& io,
                                   const boost::asio::ip::tcp::endpoint& endpoint,
                                   const ServerBounds& bounds, ServedHosts hosts,
                                   const MonitorSettings& settings, FileService& files,
                                   std::string system_dir, std::string font)
    : board_(settings, files, std::move(system_dir), std::move(font), bounds.held_bytes),
      server_(io, endpoint, bounds, std::move(hosts), board_),
      timer_(io),
      period_(std::max<std::int32_t>(settings.DELAY, 1)) {
  refresh();
  timer_.expires_after(period_);
  schedule_refresh();
}

void RefreshingServer::refresh() {
  ++refreshes_;
  for (SharedBody& event : board_.refresh(std::time(nullptr))) {
    server_.publish(std::move(event));
  }
}

void RefreshingServer::schedule_refresh() {
  timer_.async_wait([this](boost::system::error_code error) {
    if (error) {
      return;
    }
    refresh();
    // The next refresh is one period after the last was due, so that reading does not
    // stretch the period; after a stall it starts afresh from now.
    const auto now = boost::asio::steady_timer::clock_type::now();
    const auto next = timer_.expiry() + period_;
    timer_.expires_at(next > now ? next : now + period_);
    schedule_refresh();
  });
}

}  // namespace tav::web
