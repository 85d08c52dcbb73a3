#include "web/notify/target_test_message.h"

#include <ctime>
#include <future>
#include <thread>

#include "web/notify/command_run.h"
#include "web/notify/command_sender.h"
#include "web/notify/http_post.h"
#include "web/notify/message_form.h"
#include "web/notify/webhook_sender.h"

namespace tav::notify {
namespace {

bool test_one(const Target& target, const Notice& notice, NotifyLog& log) {
  const std::string label =
      "notify-test " + std::string(kind_name(target.kind)) + " " + target.shown;
  if (target.kind == TargetKind::exec) {
    CommandRun run(target.address, notice, label, log, CommandTiming{}.bound);
    while (!run.step()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return run.succeeded();
  }
  const Message message = make_message(target.kind, {notice}, 0);
  HttpClient client;
  const Answer answer = client.post({target.address, message.headers, message.body},
                                    WebhookTiming{}.request, [] { return false; });
  const bool taken = answer.status >= 200 && answer.status < 300;
  const std::string said =
      answer.status == 0
          ? answer_text(answer)
          : (taken ? "took it, answered " : "refused it, answered ") + answer_text(answer);
  log.line(label + ": " + said +
           (answer.excerpt.empty() ? "" : " \"" + log_safe(answer.excerpt, 120) + "\""));
  return taken;
}

}  // namespace

int send_test_messages(const std::vector<Target>& targets, NotifyLog& log) {
  start_http_client();
  const Notice notice{NoticeKind::test, 0, {}, {}, -1, std::time(nullptr)};
  std::vector<std::future<bool>> answers;
  for (const Target& target : targets) {
    answers.push_back(std::async(
        std::launch::async, [&target, &notice, &log] { return test_one(target, notice, log); }));
  }
  bool every_one = true;
  for (auto& answer : answers) {
    every_one = answer.get() && every_one;
  }
  return every_one ? 0 : 1;
}

}  // namespace tav::notify
