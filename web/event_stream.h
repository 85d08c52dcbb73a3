// Server-Sent Events: the text of one event as it goes down an event stream.
#pragma once

#include <string>
#include <string_view>

namespace tav::web {

/// "event: <name>" and one "data: " line per line of `data`, then the blank line that
/// ends the event. A line end of any kind in `data` (CR LF, CR, LF) starts a new data
/// line, so no text can end the event early or forge a field. `name` is the server's
/// own word, without line ends.
std::string server_sent_event(std::string_view name, std::string_view data);

/// A comment line, which keeps an idle stream open through proxies and shows a
/// vanished viewer by a failed write.
inline constexpr std::string_view kKeepAliveComment = ":\n\n";

}  // namespace tav::web
