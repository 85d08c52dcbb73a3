// What a webhook is sent for a few notices gathered together: the body and headers of
// one POST in the form of its service. A burst becomes one message of one line per
// notice, as many as the service's length bound takes; the rest wait for the next.
//
//   discord  {"content", "allowed_mentions": {"parse": []}, "flags": 4} (no embeds),
//            at most 2000 characters
//   slack    {"text", "mrkdwn": false, "unfurl_links": false, "unfurl_media": false},
//            at most 3000 characters
//   ntfy     the lines as plain text (no markdown, links broken), at most 4096 bytes
//   json     {"source": "tavweb", "events": [notice_json...], "dropped": N}, at most
//            100 notices
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "web/notify/notice.h"
#include "web/notify/target.h"

namespace tav::notify {

struct Message {
  std::vector<std::string> headers;  ///< "Content-Type: ..." and the like
  std::string body;
  std::size_t carried = 0;  ///< how many of the notices it holds, from the first
};

/// The message of `kind` (not exec) for `notices` (at least one), from the first as
/// many as it holds; `dropped` notices lost before them (a full queue) are said in it.
Message make_message(TargetKind kind, const std::vector<Notice>& notices, std::size_t dropped);

}  // namespace tav::notify
