// Who a connection counts for and whose connection makes room for a newcomer: this
// machine is one client in all its forms, IPv6 counts by /64, a client at its share
// makes room from itself, and a full server from the client that holds the most,
// streams first, so that nobody keeps a newcomer out.
#include "web/client_share.h"

#include <gtest/gtest.h>

namespace tav::web {
namespace {

namespace ip = boost::asio::ip;

ClientKey key(const char* address) {
  return client_of(ip::make_address(address), {ip::make_address("192.0.2.2")});
}

TEST(ClientOf, ThisMachineIsOneClientAndIpv6CountsBySlash64) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  for (const Case& c : {
           Case{"127.0.0.1", "127.0.0.2", true},
           Case{"127.0.0.1", "127.255.0.9", true},
           Case{"::1", "127.0.0.1", true},
           Case{"::1", "::ffff:127.0.0.1", true},
           Case{"::1", "192.0.2.2", true},  // this machine's own interface
           Case{"::1", "::ffff:192.0.2.2", true},
           Case{"198.51.100.1", "::ffff:198.51.100.1", true},
           Case{"198.51.100.1", "198.51.100.2", false},
           Case{"2001:db8:1:2::1", "2001:db8:1:2:ffff:1:2:3", true},
           Case{"2001:db8:1:2::1", "2001:db8:1:3::1", false},
           Case{"::1", "::", false},  // the /64 of ::1 is no network of this machine
           Case{"::1", "198.51.100.1", false},
       }) {
    EXPECT_EQ(key(c.a) == key(c.b), c.same) << c.a << " and " << c.b;
  }
}

TEST(ClientShares, ANewcomerTakesTheOldestStreamOfItsOwnClientOrOfTheBusiest) {
  ClientShares shares;
  const ClientKey local = key("127.0.0.1");
  const ClientKey remote = key("198.51.100.1");
  const ClientKey other = key("198.51.100.2");
  // Ids follow the order of these calls, so the plain request is older than both streams; that
  // lets the checks below tell "streams first" from "oldest first".
  const auto request = shares.add(local);
  const auto first_stream = shares.add(local);
  shares.mark_stream(first_stream);
  const auto second_stream = shares.add(local);
  shares.mark_stream(second_stream);
  const auto remote_stream = shares.add(remote);
  shares.mark_stream(remote_stream);
  EXPECT_EQ(shares.connections(), 4u);
  EXPECT_EQ(shares.connections_of(local), 3u);

  // 4 connections of 5 are taken and this client has none of its 3.
  EXPECT_EQ(shares.room_for_connection(other, 5, 3), std::nullopt) << "room left";
  // One place is still free in all, but this client already has 3 of its 3, so it gives up one of
  // its own.
  EXPECT_EQ(shares.room_for_connection(local, 5, 3), first_stream) << "its share: streams first";
  EXPECT_EQ(shares.room_for_connection(other, 4, 3), first_stream) << "full: the busiest gives";
  // The newcomer's client has 1 of its 3, so its own stream is spared: all 4 places are taken and
  // the local client holds the most.
  EXPECT_EQ(shares.room_for_connection(remote, 4, 3), first_stream);
  shares.remove(first_stream);
  shares.remove(second_stream);
  // Two connections are left, one for each client. Both bounds are reached, and the client's own
  // share decides first.
  EXPECT_EQ(shares.room_for_connection(local, 2, 1), request) << "no stream: its oldest";
  shares.remove(request);
  shares.remove(request);  // twice is nothing
  EXPECT_EQ(shares.connections_of(local), 0u);
  // The newcomer's client has nothing to give, so the only connection left goes, though its client
  // holds just one.
  EXPECT_EQ(shares.room_for_connection(local, 1, 1), remote_stream);
}

TEST(ClientShares, ABodyCountsOnceAndTheClientThatHoldsTheMostMakesRoom) {
  ClientShares shares;
  // Bodies are told apart by their address, not their text, so each is a named string that the
  // calls below can point to again.
  const std::string old_board(600, 'o');
  const std::string older_board(600, 'p');
  const std::string board(600, 'b');
  const std::string event(10, 'e');
  const ClientKey silent = key("127.0.0.1");
  const ClientKey viewer = key("198.51.100.1");
  const auto oldest = shares.add(silent);
  const auto older = shares.add(silent);
  const auto young = shares.add(silent);
  shares.hold(oldest, &older_board);
  shares.hold(older, &old_board);
  shares.hold(young, &old_board);
  EXPECT_EQ(shares.held_by(silent), 1200u) << "old_board once";
  EXPECT_EQ(shares.held(), 1200u);

  const auto newcomer = shares.add(viewer);
  // The total of 1200 is past 1000 already, but this body adds nothing to it, and the viewer's own
  // count would be 600 of 700.
  EXPECT_EQ(shares.room_for_body(newcomer, &old_board, 1000, 700), std::nullopt)
      << "held already: no byte more";
  EXPECT_EQ(shares.room_for_body(newcomer, &event, 2000, 700), std::nullopt);
  EXPECT_EQ(shares.room_for_body(newcomer, &board, 2000, 700), std::nullopt);
  // 1200 + 600 passes 1500, while the viewer's 600 stays within its 700, so the bound on all
  // decides.
  EXPECT_EQ(shares.room_for_body(newcomer, &board, 1500, 700), oldest)
      << "all would be passed: the silent client's oldest holder goes";
  // The silent client would hold 1200 + 600 = 1800, past 1500.
  EXPECT_EQ(shares.room_for_body(young, &board, 5000, 1500), oldest)
      << "its own share would be passed: its own oldest goes";
  EXPECT_EQ(shares.room_for_body(young, &board, 5000, 2000), std::nullopt);

  shares.hold(newcomer, &board);
  // Removing the connection also drops the 600 bytes of older_board, with no release call for it.
  shares.remove(oldest);
  shares.release(older, &old_board);
  EXPECT_EQ(shares.held_by(silent), 600u) << "the young one still holds it";
  shares.release(young, &old_board);
  EXPECT_EQ(shares.held_by(silent), 0u);
  EXPECT_EQ(shares.held(), 600u);
  // The server closes connections until this returns nullopt, so a body larger than both bounds
  // must still end that loop.
  EXPECT_EQ(shares.room_for_body(newcomer, &old_board, 100, 100), std::nullopt)
      << "nobody else holds anything: the newcomer is served all the same";
}

}  // namespace
}  // namespace tav::web
