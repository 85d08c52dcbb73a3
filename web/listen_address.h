// The address tavweb listens on, as --listen gives it: ADDR:PORT, an IPv6 address in
// brackets ([::1]:8437), or localhost:PORT for 127.0.0.1; the port from 0 (the system
// chooses) to 65535.
#pragma once

#include <optional>
#include <string_view>

#include <boost/asio/ip/tcp.hpp>

namespace tav::web {

/// Loopback only, unless the sysop says otherwise.
inline constexpr std::string_view kDefaultListen = "127.0.0.1:8437";

/// The forms --listen takes, for the message that refuses another.
inline constexpr std::string_view kListenForms =
    "IPv4:PORT, [IPv6]:PORT or localhost:PORT (such as 127.0.0.1:8437)";

/// The endpoint `text` names; nullopt when it names none.
std::optional<boost::asio::ip::tcp::endpoint> parse_listen_address(std::string_view text);

}  // namespace tav::web
