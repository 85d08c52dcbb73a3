/*
 * Runs a command for each notice taken from the queue, on a thread that alternates between
 * start_queued() and step_runs(). The queue, stopping_ and dropped_ are touched under mutex_,
 * while runs_ belongs to the thread and needs no lock. With no run going the thread sleeps on
 * wake_; otherwise it waits in poll().
 */
#include "web/notify/command_sender.h"

#include <poll.h>

#include <algorithm>

#include "web/notify/notice_text.h"

namespace tav::notify {

namespace {

/// How often the runs are looked at while some go on: a new notice waits no longer.
constexpr auto kLookEvery = std::chrono::milliseconds(20);

}  // namespace

CommandSender::CommandSender(const Target& target, NotifyLog& log, const CommandTiming& timing)
    : TargetSender(target, log, kQueueMost), timing_(timing) {
  // Started in the body, once timing_ and runs_ exist, because run() uses both.
  start_thread();
}

CommandSender::~CommandSender() {
  // Called here and not left to the base class, whose destructor runs after runs_ and timing_ are
  // gone.
  stop();
}

void CommandSender::run() {
  while (start_queued()) {
    if (runs_.empty()) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    } else {
      step_runs();
    }
  }
  runs_.clear();  // each ended and reaped, its status logged
}

bool CommandSender::start_queued() {
  for (;;) {
    Notice notice;
    std::size_t dropped = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) {
        return false;
      }
      if (queue_.empty() || runs_.size() >= timing_.at_once) {
        return true;
      }
      notice = std::move(queue_.front());
      queue_.pop_front();
      // Takes the count and leaves zero under the lock, so a drop is reported once.
      std::swap(dropped, dropped_);
    }
    if (dropped > 0) {
      log(std::to_string(dropped) + " notices dropped while the queue was full");
    }
    const std::string name = "notify exec " + target_.shown + " (node " +
                             std::to_string(notice.node) + " " +
                             std::string(kind_word(notice.kind)) + ")";
    runs_.push_back(
        std::make_unique<CommandRun>(target_.address, notice, name, log_, timing_.bound));
  }
}

void CommandSender::step_runs() {
  std::vector<pollfd> outputs;
  // poll() does not wake for a newly queued notice, hence the 20 ms cap.
  auto next = CommandRun::Clock::now() + kLookEvery;
  for (const auto& run : runs_) {
    if (run->output() >= 0) {
      outputs.push_back({run->output(), POLLIN, 0});
    }
    next = std::min(next, run->next_step());
  }
  // A deadline already past gives a negative wait, which poll() would take as forever; it is
  // raised to 0.
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(next - CommandRun::Clock::now());
  ::poll(outputs.data(), outputs.size(), int(std::max<long>(wait.count(), 0)));
  std::erase_if(runs_, [](const std::unique_ptr<CommandRun>& run) { return run->step(); });
}

}  // namespace tav::notify
