#include "web/refreshing_server.h"

#include <algorithm>

namespace tav::web {
namespace {

/// The page has no flash to wait out; a busy board is read at most four times a
/// second for its changes, each read showing every change made until then.
constexpr ChangeTimes kWebChangeTimes{.minimum_gap_ms = 250};

}  // namespace

RefreshingServer::RefreshingServer(boost::asio::io_context& io,
                                   const boost::asio::ip::tcp::endpoint& endpoint,
                                   const ServerBounds& bounds, ServedHosts hosts,
                                   const MonitorSettings& settings, FileService& files,
                                   std::string system_dir, std::string font, ChangeWatch* watch,
                                   BoardListeners listeners, ReplySource* more)
    : board_(settings, files, std::move(system_dir), std::move(font), bounds.held_bytes, more),
      listeners_(std::move(listeners)),
      server_(io, endpoint, bounds, std::move(hosts), board_),
      timer_(io),
      period_(std::max<std::int32_t>(settings.DELAY, 1)),
      watch_(watch),
      change_timing_(kWebChangeTimes),
      change_timer_(io) {
  listeners_.add(*this);
  if (watch_ != nullptr) {
    news_.emplace(io, *watch_);
    watch_->set_up_again();  // before the first read, whose listings it keeps
  }
  refresh();
  timer_.expires_after(period_);
  schedule_refresh();
}

std::uint32_t RefreshingServer::now_ms() const {
  return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start_)
                           .count());
}

void RefreshingServer::refresh() {
  ++refreshes_;
  const std::uint32_t began = now_ms();
  const history::RefreshMoment moment{std::time(nullptr), std::chrono::steady_clock::now()};
  std::vector<SharedBody> events = board_.refresh(moment.wall);
  change_timing_.refreshed(began, !events.empty());
  for (SharedBody& event : events) {
    server_.publish(std::move(event));
  }
  listeners_.refreshed(board_.board(), board_.changed(), moment);
  wait_for_news();
}

void RefreshingServer::refreshed(const std::vector<history::CallEvent>& events,
                                 const history::RefreshMoment&) {
  if (refreshes_ == 1) {
    return;  // no stream is open yet
  }
  std::vector<SharedBody> calls;
  board_.add_call_events(events, calls);
  for (SharedBody& call : calls) {
    server_.publish(std::move(call));
  }
}

void RefreshingServer::schedule_refresh() {
  timer_.async_wait([this](boost::system::error_code error) {
    if (error) {
      return;
    }
    if (watch_ != nullptr) {
      watch_->set_up_again();  // a watch lost or never set is tried at the DELAY pace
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

void RefreshingServer::wait_for_news() {
  if (watch_ == nullptr || waiting_for_news_ || !watch_->watching() ||
      !change_timing_.wants_news(now_ms())) {
    return;
  }
  waiting_for_news_ = news_->async_wait([this] {
    waiting_for_news_ = false;
    take_news();
  });
}

void RefreshingServer::take_news() {
  change_timing_.take(now_ms(), watch_->take_news());
  schedule_change_refresh();
  wait_for_news();
}

void RefreshingServer::schedule_change_refresh() {
  const std::uint32_t until = change_timing_.until_refresh(now_ms());
  if (until == ChangeTiming::kNever || !watch_->watching()) {
    change_timer_.cancel();
    return;
  }
  change_timer_.expires_after(std::chrono::milliseconds(until));
  change_timer_.async_wait([this](boost::system::error_code error) {
    if (error) {
      return;
    }
    // The news that came while nobody waited for it (the minimum gap) counts from now.
    change_timing_.take(now_ms(), watch_->take_news());
    if (change_timing_.until_refresh(now_ms()) == 0) {
      refresh();
    } else {
      schedule_change_refresh();
      wait_for_news();
    }
  });
}

}  // namespace tav::web
