// The record of calls as tavweb's run sees it, where the platform keeps one: the
// listener that writes each refresh's calls into it and the replies that serve it
// (the page's timeline, the last callers). The platform opens it from the options.
#pragma once

#include "web/board_listeners.h"
#include "web/http_server.h"

namespace tav {

class WebRecord {
 public:
  virtual ~WebRecord() = default;
  /// Hears every refresh's call events and writes them.
  virtual web::BoardListener& listener() = 0;
  /// Answers the record's paths (/history/...).
  virtual web::ReplySource& replies() = 0;
};

}  // namespace tav
