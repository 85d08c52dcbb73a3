// The bodies tavweb sends, each made once and shared by every reply and stream that
// sends it. A body of a big board is megabytes; made anew for each viewer, a few
// hundred slow viewers held gigabytes. Shared, a body lives as long as its slowest
// viewer takes to read it, and the bytes that viewers hold are counted by client
// (web/client_share.h), each body once.
#pragma once

#include <memory>
#include <string>

namespace tav::web {

using SharedBody = std::shared_ptr<const std::string>;

/// `bytes` as a body to share, in little more memory than its bytes: a body built by
/// appending may have room for twice as many, which every holder would keep.
inline SharedBody share(std::string bytes) {
  if (bytes.capacity() > bytes.size() + bytes.size() / 8) {
    bytes.shrink_to_fit();
  }
  return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace tav::web
