// The address tavweb listens on, as --listen gives it: ADDR:PORT, an IPv6 address in
// brackets ([::1]:8437), or localhost:PORT for 127.0.0.1; the port from 0 (the system
// chooses) to 65535. A text that names no endpoint gets a message that says what is
// wrong with it, and the addresses a viewer can reach a wildcard address by.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

namespace tav::web {

/// Loopback only, unless the sysop says otherwise.
inline constexpr std::string_view kDefaultListen = "127.0.0.1:8437";

/// What --listen's text names: the endpoint, or what is wrong with the text.
struct ListenAddress {
  std::optional<boost::asio::ip::tcp::endpoint> endpoint;
  /// Empty when `endpoint` is set; else one sentence that names the fault and the form
  /// wanted, such as "the port 99999 is out of range (0 to 65535)".
  std::string fault;
};

/// The endpoint `text` names, or its fault.
ListenAddress parse_listen_address(std::string_view text);

/// The page's addresses for a server listening on `endpoint`: its own URL, or for a
/// wildcard address (0.0.0.0, ::) one URL for each address of this machine's
/// interfaces that a viewer can use, loopback first (`interfaces`: the addresses the
/// machine has, as listed by machine_addresses()).
std::vector<std::string> page_urls(const boost::asio::ip::tcp::endpoint& endpoint,
                                   const std::vector<boost::asio::ip::address>& interfaces);

/// The addresses of this machine's interfaces that are up (POSIX getifaddrs; empty
/// where none can be listed).
std::vector<boost::asio::ip::address> machine_addresses();

}  // namespace tav::web
