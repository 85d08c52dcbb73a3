// The names tavweb answers for. A page on another site can reach a server on this
// machine under a name of its own, made to resolve to 127.0.0.1 (DNS rebinding), and
// read what it serves as if it were its own; a server that answers only for the
// names it is really reached by shuts that out.
//
// Served: an IP address literal (no other site can have one as its origin);
// "localhost" and the names under ".localhost" when the server listens on loopback or
// on every address; and the names the sysop allows (--allow-host). Letter case and
// one final dot do not matter, and the port is not looked at: a proxy in front may
// forward the name with its own port, or none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/ip/tcp.hpp>

namespace tav::web {

class ServedHosts {
 public:
  /// The names served on `listen`, with `allowed`: names separated by commas (an
  /// empty list allows none more).
  ServedHosts(const boost::asio::ip::tcp::endpoint& listen, std::string_view allowed);

  /// True when a request for `host` (a Host field's value or the authority of an
  /// absolute target: a name or address and an optional ":port") is answered.
  bool serves(std::string_view host) const;

 private:
  bool loopback_names_;
  std::vector<std::string> allowed_;
};

/// The name of `host` as --allow-host takes it, for a message about a refused one:
/// without its port and final dot, in lower case, each byte that is not printable
/// ASCII as "?", and cut to 100 characters.
std::string shown_host_name(std::string_view host);

/// A request target split as HTTP/1.1 reads it: the path (and query) it asks for and,
/// for an absolute target ("http://host:port/path"), the host it names, which then
/// stands in the Host field's place.
struct RequestTarget {
  std::string_view path;
  std::optional<std::string_view> host;
};

/// `target` split; nullopt for a target that is neither a path nor an absolute http
/// URL (an asterisk, a bare authority, another scheme, user information).
std::optional<RequestTarget> split_target(std::string_view target);

}  // namespace tav::web
