// A made-up day of the demo board's past calls, laid down in the record before the
// simulator plays, so that the first look at the page's timeline is not empty. The
// calls go through the same call events and recorder as tavweb's, with what the
// monitor would have shown (the disguised caller as disguised).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace tav::demo {

/// Lays a day of made-up calls up to `now`, by `seed`, in the record at `path`; every
/// node is free again at its end. False with `error` when the record cannot be
/// written or already holds calls (the made-up day only fills an empty record);
/// `calls` says how many were laid down.
bool lay_down_past_calls(const std::string& path, std::uint32_t seed, std::time_t now, long& calls,
                         std::string& error);

}  // namespace tav::demo
