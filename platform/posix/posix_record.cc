#include "platform/posix/posix_record.h"

#include <cstdio>

#include "core/program_messages.h"
#include "history/database.h"
#include "history/record_options.h"
#include "history/recorder.h"
#include "platform/posix/record_replies.h"
#include "platform/posix/state_directory.h"

namespace tav::posix {
namespace {

/// Says `message` on standard error as tavweb's; the record's messages are UTF-8 (a
/// path, a name as typed), which the locale's terminal shows as they are.
void say(const std::string& message) {
  std::fprintf(stderr, "tavweb: %s\n", message.c_str());
}

class PosixRecord : public WebRecord, web::BoardListener {
 public:
  PosixRecord(const std::string& path, const history::RecordOptions& options)
      : recorder_(path, options, say), replies_(path) {}

  web::BoardListener& listener() override { return *this; }
  web::ReplySource& replies() override { return replies_; }

 private:
  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override {
    recorder_.record(events, moment);
  }

  history::Recorder recorder_;
  RecordReplies replies_;
};

/// Forgets `name` in the record at `path`: the exit status. A record that is not
/// there is a wrong call (a mistyped --history), and no file is made for it.
int forget(const ProgramCall& program, ProgramOutput& output, const std::string& path,
           const std::string& name) {
  if (path.empty()) {
    return wrong_call(program, output,
                      "neither XDG_STATE_HOME nor HOME says where the record is; name it with "
                      "--history FILE");
  }
  if (history::file_missing(path)) {
    return wrong_call(program, output,
                      ("there is no record " + path + " to forget " + name + " in").c_str());
  }
  try {
    const long calls = history::forget_name(path, name);
    std::printf("tavweb: %ld call%s of %s forgotten in %s\n", calls, calls == 1 ? "" : "s",
                name.c_str(), path.c_str());
    return 0;
  } catch (const history::DatabaseError& error) {
    say("cannot forget " + name + " in " + path + ": " + error.what());
    return 1;
  }
}

}  // namespace

std::unique_ptr<WebRecord> open_posix_record(const ProgramCall& program,
                                             const ProgramOptions& options, ProgramOutput& output,
                                             int& status) {
  status = kGoOn;
  history::RecordChoice choice;
  std::string error;
  if (!history::record_choice(options, default_history_path(), choice, error)) {
    status = wrong_call(program, output, error.c_str());
    return nullptr;
  }
  if (options.forget != nullptr) {
    status = forget(program, output, choice.path, options.forget);
    return nullptr;
  }
  if (!choice.keep) {
    return nullptr;
  }
  if (choice.path.empty()) {
    say("no record of calls: neither XDG_STATE_HOME nor HOME says where (see --history)");
    return nullptr;
  }
  if (!make_parent_directories(choice.path, error)) {
    say("no record of calls: " + error);
    return nullptr;
  }
  return std::make_unique<PosixRecord>(choice.path, choice.options);
}

}  // namespace tav::posix
