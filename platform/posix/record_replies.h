// The record's paths on tavweb's server, read from the record file for each request
// (read-only, beside the recorder that writes it):
//
//   /history/last.json          the last 20 callers, the latest first
//   /history/today.json         today's calls with their activities, and its totals
//   /history/YYYY-MM-DD.json    the same for any earlier day
//
// A record that cannot be read just now (not made yet, locked) is answered 404, as
// where there is no record. POSIX only: the record needs SQLite.
#pragma once

#include <string>

#include "web/http_server.h"

namespace tav::posix {

/// How many callers /history/last.json lists.
inline constexpr int kLastCallersShown = 20;

class RecordReplies : public web::ReplySource {
 public:
  /// The record at `path`.
  explicit RecordReplies(std::string path) : path_(std::move(path)) {}

  std::optional<web::Reply> reply(std::string_view path) override;

 private:
  std::string path_;
};

}  // namespace tav::posix
