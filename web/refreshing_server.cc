#include "web/refreshing_server.h"

#include <algorithm>

namespace tav::web {
namespace {

/// The page has no flash to wait out: the monitor's settle without its gap. A busy
/// board's rate is the change bound's (web/refresh_bound.h), which never holds a
/// change that comes alone.
constexpr ChangeTimes kWebChangeTimes{.minimum_gap_ms = 0};

/// The nodes whose files `watch` saw change since it was last asked, into `nodes`;
/// true when any node's may have.
bool take_changed_nodes(ChangeWatch& watch, std::vector<int>& nodes) {
  nodes.clear();
  return watch.take_changed_nodes(
      [](void* context, int node) { static_cast<std::vector<int>*>(context)->push_back(node); },
      &nodes);
}

}  // namespace

RefreshingServer::RefreshingServer(boost::asio::io_context& io,
                                   const boost::asio::ip::tcp::endpoint& endpoint,
                                   const ServerBounds& bounds, ServedHosts hosts,
                                   const MonitorSettings& settings, FileService& files,
                                   std::string system_dir, std::string font, ChangeWatch* watch,
                                   BoardListeners listeners, const ReadPace& pace,
                                   ReplySource* more)
    : board_(settings, files, std::move(system_dir), std::move(font), most_node_events(bounds),
             more),
      listeners_(std::move(listeners)),
      server_(io, endpoint, bounds, std::move(hosts), board_),
      pace_(pace),
      timer_(io),
      period_(std::max<std::int32_t>(settings.DELAY, 1)),
      watch_(watch),
      change_timing_(kWebChangeTimes),
      change_timer_(io),
      hang_timer_(io),
      reader_(io, board_.board()) {
  listeners_.add(*this);
  if (watch_ != nullptr) {
    news_.emplace(io, *watch_);
    watch_->set_up_again();  // before the first read, whose listings it keeps
    std::vector<int> nodes;
    take_changed_nodes(*watch_, nodes);  // all of them are read now
  }
  // The first read is made here, before anything is served.
  ++refreshes_;
  board_.refresh(std::time(nullptr));
  listeners_.refreshed(board_.board(), board_.changed(), refresh_moment());
  every_node_began_ = last_paced_ = std::chrono::steady_clock::now();
  board_.set_live([this] { return live(); });
  serving_ = true;
  wait_for_news();
  schedule_refresh();
}

std::uint32_t RefreshingServer::now_ms() const {
  return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start_)
                           .count());
}

void RefreshingServer::schedule_refresh() {
  timer_.expires_at(last_paced_ + paced_wait());  // ends a wait set before
  timer_.async_wait([this](boost::system::error_code error) {
    if (error) {
      return;
    }
    // The next refresh counts from when this one was due, so that reading does not
    // stretch the period; after a stall it counts from now.
    const auto now = std::chrono::steady_clock::now();
    last_paced_ = now - timer_.expiry() < period_ ? timer_.expiry() : now;
    publish(board_.age(std::time(nullptr)));
    refresh_due_ = true;
    advance();
    schedule_refresh();
  });
}

std::chrono::steady_clock::duration RefreshingServer::paced_wait() const {
  using std::chrono::steady_clock;
  if (watch_ == nullptr || !watch_->sees_every_change() || !board_.board().unread_nodes().empty()) {
    return period_;
  }
  steady_clock::duration wait = every_node_began_ + pace_.every_node - last_paced_;
  if (const std::time_t stale = board_.board().next_stale_time(); stale != 0) {
    wait = std::min<steady_clock::duration>(wait, std::chrono::seconds(stale - std::time(nullptr)) +
                                                      (steady_clock::now() - last_paced_));
  }
  return std::max<steady_clock::duration>(wait, period_);
}

bool RefreshingServer::live() const {
  return watch_ != nullptr && watch_->sees_every_change() && !reader_.busy() && to_read_.empty() &&
         every_node_next_ == 0 && !every_node_wanted_;
}

void RefreshingServer::advance() {
  if (reader_.busy()) {
    return;  // the files are the reader's; this is called again when it is done
  }
  // What was read so far ends the refreshes it was for, before news is taken: the
  // news since then is for the next refresh.
  end_refreshes();
  if (watch_ != nullptr) {
    if (refresh_due_) {
      watch_->set_up_again();  // a watch lost or never set is tried at the DELAY pace
    }
    change_timing_.take(now_ms(), watch_->take_news());
  }
  if (refresh_due_) {
    refresh_due_ = false;
    paced_ = {true, plan_reads(true) ? every_node_reads_ + 1 : 0};
  }
  if (watch_ != nullptr && !change_.open && change_timing_.until_refresh(now_ms()) == 0 &&
      change_bound_.until_allowed(now_ms()) == 0) {
    change_bound_.take(now_ms());
    change_began_ = now_ms();
    flashed_ = false;
    change_ = {true, plan_reads(false) ? every_node_reads_ + 1 : 0};
  }
  if (read_next()) {
    return;
  }
  end_refreshes();
  if (last_paced_ + paced_wait() < timer_.expiry()) {
    schedule_refresh();  // the watch lost, a read failed: the paced refreshes are due sooner
  }
  schedule_change_refresh();
  wait_for_news();
}

void RefreshingServer::end_refreshes() {
  // Every read of every node begun so far has ended unless one is under way.
  const long every_node_read = every_node_reads_ - (every_node_next_ > 0 ? 1 : 0);
  if (change_.open && change_.every_node_read <= every_node_read) {
    change_.open = false;
    change_timing_.refreshed(change_began_, flashed_);
    if (!flashed_) {
      change_bound_.give_back();  // so that the change it was early for is not held
    }
  }
  if (paced_.open && paced_.every_node_read <= every_node_read) {
    paced_.open = false;
    publish(board_.take({}, std::time(nullptr)));  // the board as of now
  }
}

bool RefreshingServer::plan_reads(bool paced) {
  std::vector<int> nodes;
  bool every = watch_ == nullptr || take_changed_nodes(*watch_, nodes);
  if (paced) {
    const std::vector<int> unread = board_.board().unread_nodes();
    nodes.insert(nodes.end(), unread.begin(), unread.end());
    every = every || std::chrono::steady_clock::now() - every_node_began_ >= pace_.every_node;
  }
  every_node_wanted_ = every_node_wanted_ || every;
  to_read_.insert(nodes.begin(), nodes.end());
  return every;
}

bool RefreshingServer::read_next() {
  std::vector<int> nodes(to_read_.begin(), to_read_.end());
  to_read_.clear();
  if (nodes.empty() && every_node_next_ == 0 && every_node_wanted_) {
    every_node_wanted_ = false;
    every_node_next_ = 1;
    ++every_node_reads_;
    every_node_began_ = std::chrono::steady_clock::now();
  }
  const int lines = board_.board().settings().LINES;
  if (nodes.empty() && every_node_next_ > 0) {
    const int last = std::min(lines, every_node_next_ + pace_.part - 1);
    for (int node = every_node_next_; node <= last; ++node) {
      nodes.push_back(node);
    }
    every_node_next_ = last < lines ? last + 1 : 0;
  }
  if (nodes.empty()) {
    return false;
  }
  ++refreshes_;
  reading_ = nodes;
  hang_timer_.expires_after(pace_.hang_bound);
  hang_timer_.async_wait([this](boost::system::error_code error) {
    if (!error && reader_.busy()) {
      publish(board_.mark_unread(reading_));  // its last texts stand, shown as stale
    }
  });
  reader_.read(std::move(nodes), [this](std::vector<WebLine> lines) {
    hang_timer_.cancel();
    take_read(lines);
    advance();
  });
  return true;
}

void RefreshingServer::take_read(const std::vector<WebLine>& lines) {
  std::vector<SharedBody> events = board_.take(lines, std::time(nullptr));
  flashed_ = flashed_ || (change_.open && !events.empty());
  publish(std::move(events));
}

void RefreshingServer::publish(std::vector<SharedBody> events) {
  // Told of every refresh, even of one that changed nothing, so that they keep time.
  listeners_.refreshed(board_.board(), board_.changed(), refresh_moment());
  for (SharedBody& event : events) {
    server_.publish(std::move(event));
  }
}

void RefreshingServer::refreshed(const std::vector<history::CallEvent>& events,
                                 const history::RefreshMoment&) {
  if (!serving_) {
    return;
  }
  if (SharedBody calls = board_.call_events(events)) {
    server_.publish(std::move(calls));
  }
}

history::RefreshMoment RefreshingServer::refresh_moment() {
  return {std::time(nullptr), std::chrono::steady_clock::now()};
}

void RefreshingServer::wait_for_news() {
  // While the bound holds, news cannot bring a refresh sooner: it is taken when the
  // bound lets one through, as the monitor takes what came during its gap.
  if (watch_ == nullptr || waiting_for_news_ || reader_.busy() || !watch_->watching() ||
      !change_timing_.wants_news(now_ms()) || change_bound_.until_allowed(now_ms()) > 0) {
    return;
  }
  waiting_for_news_ = news_->async_wait([this] {
    waiting_for_news_ = false;
    advance();
  });
}

void RefreshingServer::schedule_change_refresh() {
  std::uint32_t until =
      watch_ == nullptr ? ChangeTiming::kNever : change_timing_.until_refresh(now_ms());
  if (const std::uint32_t bound = change_bound_.until_allowed(now_ms());
      watch_ != nullptr && bound > 0) {
    until = until == ChangeTiming::kNever ? bound : std::max(until, bound);  // news taken then
  }
  if (until == ChangeTiming::kNever || !watch_->watching()) {
    change_timer_.cancel();
    return;
  }
  change_timer_.expires_after(std::chrono::milliseconds(until));
  change_timer_.async_wait([this](boost::system::error_code error) {
    if (!error) {
      advance();
    }
  });
}

}  // namespace tav::web
