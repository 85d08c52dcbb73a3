#include "web/notify/webhook_address.h"

#include <vector>

namespace tav::notify {
namespace {

struct UrlParts {
  std::string_view scheme;  ///< "https"
  std::string_view host;    ///< with its port: "discord.com", "[::1]:8443"
  std::string_view user;    ///< "user:password", before the host's "@"
  std::string_view rest;    ///< what follows the host: "/api/webhooks/1/TOKEN"
  bool has_rest = false;    ///< anything after the host
};

std::optional<UrlParts> split_url(std::string_view url) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos || colon == 0) {
    return std::nullopt;
  }
  UrlParts parts;
  parts.scheme = url.substr(0, colon);
  std::string_view authority = url.substr(colon + 3);
  const std::size_t end = authority.find_first_of("/?#");
  parts.has_rest = end != std::string_view::npos && end + 1 < authority.size();
  if (end != std::string_view::npos) {
    parts.rest = authority.substr(end);
  }
  authority = authority.substr(0, end);
  const std::size_t at = authority.rfind('@');  // user and password: a secret too
  if (at != std::string_view::npos) {
    parts.has_rest = true;
    parts.user = authority.substr(0, at);
    authority = authority.substr(at + 1);
  }
  parts.host = authority;
  return parts;
}

/// The host without its port.
std::string_view host_name(std::string_view host) {
  if (!host.empty() && host.front() == '[') {
    return host.substr(0, host.find(']') + 1);
  }
  return host.substr(0, host.find(':'));
}

}  // namespace

std::string shown_address(std::string_view url) {
  const auto parts = split_url(url);
  if (!parts || parts->host.empty()) {
    return "\u2026";
  }
  return std::string(parts->scheme) + "://" + std::string(parts->host) +
         (parts->has_rest ? "/\u2026" : "/");
}

std::string without_address(std::string text, std::string_view url) {
  std::vector<std::string_view> secrets{url};
  if (const auto parts = split_url(url)) {
    for (const std::string_view part : {parts->rest, parts->user}) {
      if (part.size() > 1) {
        secrets.push_back(part);
      }
    }
  }
  const std::string shown = shown_address(url);
  for (const std::string_view secret : secrets) {
    const std::string_view instead = secret == url ? std::string_view(shown) : "\u2026";
    for (std::size_t at = 0;
         !secret.empty() && (at = text.find(secret, at)) != std::string::npos;) {
      text.replace(at, secret.size(), instead);
      at += instead.size();
    }
  }
  return text;
}

std::optional<std::string> address_fault(std::string_view url) {
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) {
      return "a webhook address holds no blank or control character";
    }
  }
  const auto parts = split_url(url);
  if (!parts || parts->host.empty()) {
    return "a webhook address is an https:// URL with a host";
  }
  if (parts->scheme == "https") {
    return std::nullopt;
  }
  const std::string_view host = host_name(parts->host);
  if (parts->scheme == "http" && (host == "127.0.0.1" || host == "[::1]" || host == "localhost")) {
    return std::nullopt;
  }
  return "a webhook address is an https:// URL (http:// only to this machine: the token "
         "would cross the network in the clear)";
}

}  // namespace tav::notify
