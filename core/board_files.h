// The names of the board's shared files in the host's system directory. On disk the
// suite spells them in upper case, as DOS programs write them; readers also find them
// in any other letter case.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace tav {

/// The host's on-line list: one 64-byte record per node, node n at (n - 1) x 64.
inline constexpr std::string_view kOnlineListName = "ONLINE.PRO";
inline constexpr int kOnlineRecordSize = 64;

/// Replaces `out` by `directory` followed by the on-line list's name. False when the
/// path does not fit: nothing is ever opened under a cut name.
bool online_list_path(TextSink out, std::string_view directory);

/// The start of a node's activity file name, "USERDOES.", which its node's number
/// follows.
inline constexpr std::string_view kActivityFileStem = "USERDOES.";

/// True when `name` (a file name, without its directory) is a node's activity file in
/// any letter case: the stem and one or more decimal digits.
bool names_activity_file(std::string_view name);

/// Replaces `out` by `directory` followed by node `node`'s activity file name,
/// "USERDOES.<node>" (decimal, a minus sign for a negative number). False when the
/// path does not fit.
bool activity_file_path(TextSink out, std::string_view directory, std::int32_t node);

}  // namespace tav
