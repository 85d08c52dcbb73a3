// A caller's text made plain for a chat service: whatever a name or an activity holds
// (a mention such as @everyone, <!channel> or <@&123>, markdown, a link), the chat
// shows it as it was typed and nobody is pinged. Each service has its own escapes;
// the message forms also switch the services' mentions and link previews off, so an
// escape missed here still pings nobody.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tav::notify {

/// `text` (UTF-8) with a backslash before every character Discord's markdown, mentions,
/// emoji or masked links could take, and links broken (see break_links).
std::string discord_plain(std::string_view text);

/// `text` (UTF-8) with Slack's three escapes (& < > as &amp; &lt; &gt;), so that no
/// <!channel>, <@U123> or <url|label> is formed, and links broken.
std::string slack_plain(std::string_view text);

/// `text` (UTF-8) with a zero-width space after each "." or ":" that a letter, a digit
/// or "/" follows, so that no chat turns "https://x.example" or "x.example" into a link.
std::string break_links(std::string_view text);

/// The code points of UTF-8 `text`.
std::size_t code_points(std::string_view text);

/// `text` (UTF-8) cut to at most `most` code points, "…" as its last when cut.
std::string cut_code_points(std::string_view text, std::size_t most);

}  // namespace tav::notify
