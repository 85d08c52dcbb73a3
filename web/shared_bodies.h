// The bodies tavweb sends, each made once and shared by every reply and stream that
// sends it, with the bytes they hold counted while any of them lives. A body of a
// big board is megabytes; made anew for each viewer, a few hundred slow viewers held
// gigabytes. Shared, a body lives as long as its slowest viewer takes to read it, so
// the count is what slow viewers hold; a new body is made only while it is below a
// bound.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tav::web {

using SharedBody = std::shared_ptr<const std::string>;

class SharedBodies {
 public:
  /// Bodies that may hold `bound` bytes before no new one is made.
  explicit SharedBodies(std::size_t bound);

  /// `bytes` as a body, counted until its last holder lets it go.
  SharedBody share(std::string bytes);

  /// The bytes of every body alive.
  std::size_t held() const { return *held_; }
  /// True when a new body may be made: what is held lies below the bound.
  bool has_room() const { return *held_ < bound_; }

 private:
  std::size_t bound_;
  /// Shared with each body's deleter, which may outlive this (a reply still being
  /// written when the server goes).
  std::shared_ptr<std::size_t> held_ = std::make_shared<std::size_t>(0);
};

}  // namespace tav::web
