// The targets file of `tavweb --notify FILE`: one target a line, KIND ADDRESS [EVENTS],
// `#` to the end of a line a comment, blank lines ignored.
//
//   KIND     discord, slack, ntfy, json (webhooks) or exec (a command)
//   ADDRESS  a webhook: @FILE (the URL is the first line of FILE, which only the user
//            running tavweb may read; relative to the targets file's directory),
//            $NAME (the environment variable NAME), or the URL itself when the targets
//            file is such a private file; exec: the command's absolute path
//   EVENTS   a comma-separated choice of on, off and match=PATTERN (repeatable); all of
//            on and off when left out, and no patterns
//
// Every mistake is named with its line, all of them at once, before tavweb serves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/notify/secret_source.h"
#include "web/notify/target.h"

namespace tav::notify {

struct TargetFile {
  std::vector<Target> targets;
  std::vector<std::string> faults;  ///< "FILE:LINE: what is wrong"; empty when none
};

/// The targets of `text`, the contents of the file `name` (in directory `directory`,
/// ending in "/"); `file_private` says whether only its owner may read it, and thus
/// whether a URL may be written in it.
TargetFile read_targets(std::string_view text, const std::string& name,
                        const std::string& directory, bool file_private, SecretSource& secrets);

}  // namespace tav::notify
