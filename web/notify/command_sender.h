// An exec target's sender: its thread runs the command once for each notice, at most
// a few runs at once, each within its time bound; what waits beyond its queue's room
// is dropped and logged.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "web/notify/command_run.h"
#include "web/notify/target_sender.h"

namespace tav::notify {

struct CommandTiming {
  std::chrono::milliseconds bound{std::chrono::seconds(10)};  ///< one run at most
  std::size_t at_once = 4;                                    ///< runs at a time
};

class CommandSender : public TargetSender {
 public:
  static constexpr std::size_t kQueueMost = 64;

  CommandSender(const Target& target, NotifyLog& log, const CommandTiming& timing);
  ~CommandSender() override;

 private:
  void run() override;
  /// Starts what is queued while there is room; false once stopping.
  bool start_queued();
  /// Waits for output, an end or a new notice, and steps every run.
  void step_runs();

  CommandTiming timing_;
  std::vector<std::unique_ptr<CommandRun>> runs_;  ///< of the thread
};

}  // namespace tav::notify
