// This machine's interface addresses on Windows, for the start line of a server that
// listens on every address: Windows answers a lookup of its own host name with the
// addresses of its interfaces, without asking a name server.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/host_name.hpp>

#include "web/listen_address.h"

namespace tav::web {

std::vector<boost::asio::ip::address> machine_addresses() {
  std::vector<boost::asio::ip::address> addresses;
  boost::asio::io_context io;
  boost::asio::ip::tcp::resolver resolver(io);
  boost::system::error_code error;
  const auto found = resolver.resolve(boost::asio::ip::host_name(error), "", error);
  if (!error) {
    for (const auto& entry : found) {
      addresses.push_back(entry.endpoint().address());
    }
  }
  addresses.push_back(boost::asio::ip::address_v4::loopback());
  return addresses;
}

}  // namespace tav::web
