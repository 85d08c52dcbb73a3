#include "web/notify/webhook_sender.h"

#include "web/notify/http_post.h"
#include "web/notify/message_form.h"

namespace tav::notify {

using std::chrono::milliseconds;

std::chrono::milliseconds service_gap(TargetKind kind) {
  // Discord takes 5 messages in 2 s from a webhook, Slack about one a second, ntfy.sh a
  // burst and then one each 5 s; a JSON receiver is the sysop's own.
  switch (kind) {
    case TargetKind::discord:
    case TargetKind::slack:
      return std::chrono::seconds(1);
    case TargetKind::ntfy:
      return std::chrono::seconds(5);
    default:
      break;
  }
  return milliseconds(200);
}

WebhookSender::WebhookSender(const Target& target, NotifyLog& log, const WebhookTiming& timing)
    : TargetSender(target, log, kQueueMost), timing_(timing) {
  start_http_client();
  start_thread();
}

WebhookSender::~WebhookSender() {
  stop();
}

void WebhookSender::on_stop() {
  abort_at_ = (Clock::now() + timing_.grace).time_since_epoch().count();
}

bool WebhookSender::wait_until(Clock::time_point until) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !wake_.wait_until(lock, until, [this] { return stopping_; });
}

void WebhookSender::run() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || dropped_ > 0; });
      if (stopping_) {
        return;
      }
    }
    // What comes while the service's gap runs out is gathered into the next message.
    if (!wait_until(last_sent_ + timing_.gap)) {
      return;
    }
    deliver_front();
  }
}

void WebhookSender::deliver_front() {
  std::vector<Notice> notices;
  std::size_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    notices.assign(queue_.begin(), queue_.end());
    dropped = dropped_;
  }
  const Message message = make_message(target_.kind, notices, dropped);
  const Post post{target_.address, message.headers, message.body};
  const auto aborted = [this] { return Clock::now().time_since_epoch().count() >= abort_at_; };
  const Clock::time_point began = Clock::now();
  Answer answer;
  RetryStep step;
  bool stopped = false;
  for (int tries = 1;; ++tries) {
    answer = client_.post(post, timing_.request, aborted);
    step = timing_.retries.after(answer, tries,
                                 std::chrono::duration_cast<milliseconds>(Clock::now() - began));
    if (step.outcome != RetryStep::retry) {
      break;
    }
    if (!wait_until(Clock::now() + step.wait)) {
      stopped = true;  // what is left is logged by stop()
      break;
    }
  }
  last_sent_ = Clock::now();
  if (stopped) {
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(message.carried));
    dropped_ -= dropped;
  }
  if (step.outcome == RetryStep::give_up) {
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(last_sent_ - began);
    log("gave up after " + std::to_string(waited.count()) + " s, last answer " +
        answer_text(answer) +
        (answer.excerpt.empty() ? "" : " \"" + log_safe(answer.excerpt, 120) + "\"") + ": " +
        std::to_string(message.carried + dropped) + " notices not sent");
  }
}

}  // namespace tav::notify
