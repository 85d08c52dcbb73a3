#include "web/listen_address.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace tav::web {

namespace asio = boost::asio;

ListenAddress parse_listen_address(std::string_view text) {
  const auto fault = [](std::string sentence) { return ListenAddress{std::nullopt, sentence}; };
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    return fault("it has no port: ADDR:PORT, such as 127.0.0.1:8437");
  }
  std::string_view host = text.substr(0, colon);
  const std::string_view port_text = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return fault("an IPv6 address goes in brackets, such as [::1]:8437");
  }
  if (port_text.empty()) {
    return fault("it has no port after the colon, such as 127.0.0.1:8437");
  }
  if (!std::all_of(port_text.begin(), port_text.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return fault("the port \"" + std::string(port_text) + "\" is not a number from 0 to 65535");
  }
  unsigned port = 0;
  const auto [end, error] =
      std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (error != std::errc() || end != port_text.data() + port_text.size() || port > 65535) {
    return fault("the port " + std::string(port_text) + " is out of range (0 to 65535)");
  }
  boost::system::error_code bad_address;
  // The one name taken, loopback's, means this machine as in the default; any other
  // name would need a lookup whose answer could change under the server.
  const auto address = host == "localhost" ? asio::ip::address(asio::ip::address_v4::loopback())
                                           : asio::ip::make_address(std::string(host), bad_address);
  if (bad_address) {
    return fault("\"" + std::string(host) +
                 "\" is not an IP address (a name other than localhost is not looked up)");
  }
  return {asio::ip::tcp::endpoint(address, static_cast<unsigned short>(port)), {}};
}

namespace {

std::string url_of(const asio::ip::address& address, unsigned short port) {
  std::ostringstream url;
  url << "http://" << asio::ip::tcp::endpoint(address, port) << "/";  // IPv6 in brackets
  return url.str();
}

/// Whether a viewer can reach a server on `address` by it: not a link-local IPv6
/// address, which needs the viewer's own interface name.
bool usable(const asio::ip::address& address) {
  return !(address.is_v6() && address.to_v6().is_link_local());
}

}  // namespace

std::vector<std::string> page_urls(const asio::ip::tcp::endpoint& endpoint,
                                   const std::vector<asio::ip::address>& interfaces) {
  const asio::ip::address listen = endpoint.address();
  if (!listen.is_unspecified()) {
    return {url_of(listen, endpoint.port())};
  }
  // An IPv6 wildcard also takes IPv4 connections unless the system keeps them apart;
  // an IPv4 wildcard takes IPv4 only.
  std::vector<asio::ip::address> addresses;
  for (const auto& address : interfaces) {
    if (usable(address) && (listen.is_v6() || address.is_v4()) &&
        std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
      addresses.push_back(address);
    }
  }
  std::stable_partition(addresses.begin(), addresses.end(),
                        [](const asio::ip::address& address) { return address.is_loopback(); });
  if (addresses.empty()) {
    addresses.push_back(listen.is_v6() ? asio::ip::address(asio::ip::address_v6::loopback())
                                       : asio::ip::address(asio::ip::address_v4::loopback()));
  }
  std::vector<std::string> urls;
  for (const auto& address : addresses) {
    urls.push_back(url_of(address, endpoint.port()));
  }
  return urls;
}

}  // namespace tav::web
