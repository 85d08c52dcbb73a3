// A webhook's address is a secret: its path (or its user part) carries the token that
// lets anyone post to the chat. These are the rules for what such an address may be
// and the one form of it that may be shown (in a log line, a message, the page).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav::notify {

/// What may be shown of `url`: its scheme and host (and port), and "/…" in place of
/// anything after them: "https://discord.com/…". A text that is no URL shows as "…".
std::string shown_address(std::string_view url);

/// `text` (an error or an answer from the webhook's server) with every copy of `url`
/// as its shown_address(), and every copy of its secret parts alone (what follows the
/// host, the user and password) as "…": a server may quote the path it was asked for.
std::string without_address(std::string text, std::string_view url);

/// Why `url` cannot be a webhook's address, or nothing when it can: an https:// URL
/// with a host (http:// only to this machine, 127.0.0.1, [::1] or localhost, since the
/// token would cross the network in the clear), no blank or control character.
std::optional<std::string> address_fault(std::string_view url);

}  // namespace tav::notify
