// The record hung on tavweb's refreshes: every refresh's call events go to the
// recorder (history/recorder.h). Only where tavweb keeps a record.
#pragma once

#include "history/recorder.h"
#include "web/board_listeners.h"

namespace tav::web {

class RecordListener : public BoardListener {
 public:
  explicit RecordListener(history::Recorder& recorder) : recorder_(recorder) {}
  void refreshed(const std::vector<history::CallEvent>& events,
                 const history::RefreshMoment& moment) override {
    recorder_.record(events, moment);
  }

 private:
  history::Recorder& recorder_;
};

}  // namespace tav::web
