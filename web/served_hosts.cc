/*
 * Decides from a request's host text whether the server answers it, and splits request targets.
 * serves() cuts off the port, tries the rest as an address and then as a name, in the same
 * canonical form the constructor gives the allowed list. shown_host_name() goes through the same
 * helpers but also takes malformed text. The authority split_target() returns is in the form
 * serves() takes, and has not been checked against the served names.
 */
#include "web/served_hosts.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

namespace tav::web {
namespace {

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    // Only ASCII letters change, whatever the locale; other bytes pass as they are.
    if (c >= 'A' && c <= 'Z') {
      c = char(c - 'A' + 'a');
    }
  }
  return lower;
}

/// `name` in lower case, without one final dot.
std::string canonical(std::string_view name) {
  if (!name.empty() && name.back() == '.') {
    name.remove_suffix(1);
  }
  return lower_case(name);
}

bool is_address(std::string_view text) {
  boost::system::error_code error;
  boost::asio::ip::make_address(std::string(text), error);
  return !error;
}

/// The name or address of `host` without its port; nullopt when it is malformed.
std::optional<std::string_view> without_port(std::string_view host) {
  std::string_view port;
  std::string_view name = host;
  if (!host.empty() && host.front() == '[') {
    // The colons inside the brackets belong to the address, so the port is looked for only after
    // "]": "[::1]:80" gives "[::1]" and ":80".
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    name = host.substr(0, close + 1);
    port = host.substr(close + 1);
  } else if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
    name = host.substr(0, colon);
    port = host.substr(colon);
  }
  // The port still has its colon here. "host:" passes, as no digits are needed after it, while
  // "[::1]80" and "2001:db8::1" (cut at its first colon, leaving ":db8::1") fail.
  if (!port.empty() &&
      (port.front() != ':' ||
       !std::all_of(port.begin() + 1, port.end(), [](char c) { return c >= '0' && c <= '9'; }))) {
    return std::nullopt;
  }
  return name;
}

bool is_loopback_name(const std::string& name) {
  constexpr std::string_view kLocal = "localhost";
  constexpr std::string_view kUnderLocal = ".localhost";
  // The size test comes first so that the start position cannot wrap below zero; ".localhost"
  // alone does not count.
  return name == kLocal ||
         (name.size() > kUnderLocal.size() &&
          name.compare(name.size() - kUnderLocal.size(), kUnderLocal.size(), kUnderLocal) == 0);
}

}  // namespace

ServedHosts::ServedHosts(const boost::asio::ip::tcp::endpoint& listen, std::string_view allowed)
    : loopback_names_(listen.address().is_loopback() || listen.address().is_unspecified()) {
  while (!allowed.empty()) {
    const std::size_t comma = std::min(allowed.find(','), allowed.size());
    if (comma > 0) {
      allowed_.push_back(canonical(allowed.substr(0, comma)));
    }
    // The last name has no comma after it, and removing more than the view holds would be
    // undefined.
    allowed.remove_prefix(std::min(comma + 1, allowed.size()));
  }
}

bool ServedHosts::serves(std::string_view host) const {
  const std::optional<std::string_view> name = without_port(host);
  if (!name || name->empty()) {
    return false;
  }
  if (name->front() == '[') {
    return name->size() > 2 && is_address(name->substr(1, name->size() - 2)) &&
           name->find(':') != std::string_view::npos;
  }
  if (is_address(*name)) {
    return name->find(':') == std::string_view::npos;  // IPv6 only in brackets
  }
  const std::string wanted = canonical(*name);
  return (loopback_names_ && is_loopback_name(wanted)) ||
         std::find(allowed_.begin(), allowed_.end(), wanted) != allowed_.end();
}

std::string shown_host_name(std::string_view host) {
  constexpr std::size_t kLongest = 100;
  std::string name = canonical(without_port(host).value_or(host)).substr(0, kLongest);
  for (char& c : name) {
    // Bytes above 127 are caught whether char is signed (below ' ') or unsigned (above '~').
    if (c < ' ' || c > '~') {
      c = '?';
    }
  }
  return name;
}

// The views in the result point into the bytes of `target`, save for the literal "/", so those
// bytes must outlive it.
std::optional<RequestTarget> split_target(std::string_view target) {
  if (!target.empty() && target.front() == '/') {
    return RequestTarget{target, std::nullopt};
  }
  constexpr std::string_view kScheme = "http://";
  if (target.size() < kScheme.size() || lower_case(target.substr(0, kScheme.size())) != kScheme) {
    return std::nullopt;
  }
  target.remove_prefix(kScheme.size());
  const std::size_t path = std::min(target.find_first_of("/?"), target.size());
  const std::string_view authority = target.substr(0, path);
  if (authority.empty() || authority.find('@') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view rest = target.substr(path);
  // "http://host" and "http://host?q" ask for the root.
  return RequestTarget{rest.empty() || rest.front() == '?' ? std::string_view("/") : rest,
                       authority};
}

}  // namespace tav::web
