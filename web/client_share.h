// Who each connection counts for, and what each client holds: its connections, oldest
// first, and the bytes of the bodies its replies and streams have yet to send. The
// server's bounds are a share of each client, not a pool that one client can drain:
// a client past its share makes room from itself, and when all the connections or all
// the bytes are taken, room is made from the client that holds the most. So however
// many addresses of its own one client has, and however little it reads, a newcomer
// from elsewhere is served, and so is one of its own (from its oldest connection).
//
// One client is this machine (127.0.0.0/8, ::1 and its own interface addresses, in
// either form), an IPv4 address, or an IPv6 /64 network: what one site or subscriber
// is given, so that its next address is no new client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace tav::web {

/// A client, as an IPv6 address: an IPv4 client in its v4-mapped form, an IPv6 one as
/// its /64 network, this machine as ::1 (which no /64 network is).
using ClientKey = boost::asio::ip::address_v6;

/// The client `address` counts for; `machine` lists this machine's own addresses.
ClientKey client_of(const boost::asio::ip::address& address,
                    const std::vector<boost::asio::ip::address>& machine);

class ClientShares {
 public:
  /// A connection, numbered in the order they came.
  using Id = std::uint64_t;

  /// Counts a new connection of `client`.
  Id add(const ClientKey& client);
  /// Forgets connection `id` and what it holds; nothing for an id it does not know.
  void remove(Id id);
  /// Connection `id` is an event stream: when room is made from its client, its
  /// streams go first, as a request ends by itself within its bounds.
  void mark_stream(Id id);

  /// The connections counted, of every client.
  std::size_t connections() const { return connections_.size(); }
  /// The connections counted for `client`.
  std::size_t connections_of(const ClientKey& client) const;

  /// The connection to close so that a newcomer of `client` is served within
  /// `most` connections of which `per_client` may be one client's: the oldest of
  /// `client`'s own when it has its share, else, when all are taken, the oldest of
  /// the client with the most. Nullopt when there is room.
  std::optional<Id> room_for_connection(const ClientKey& client, std::size_t most,
                                        std::size_t per_client) const;

  /// Connection `id` holds `body` until released: its bytes count once for its
  /// client however many of the client's connections hold it, and once in all.
  void hold(Id id, const std::string* body);
  void release(Id id, const std::string* body);

  /// The bytes of the bodies the connections of `client` hold.
  std::size_t held_by(const ClientKey& client) const;
  /// The bytes of every body held.
  std::size_t held() const { return held_.bytes; }

  /// The connection to close so that connection `id` may hold `body` too within
  /// `most` bytes in all, of which `per_client` may be one client's: the oldest of its
  /// own client's that holds something when the client would pass its share, else,
  /// when all would be passed, the oldest holder of the client that holds the most.
  /// Never `id` itself; nullopt when there is room, or nobody else to close.
  std::optional<Id> room_for_body(Id id, const std::string* body, std::size_t most,
                                  std::size_t per_client) const;

 private:
  /// Bodies and the count of holders of each, with their bytes counted once.
  struct Holdings {
    std::map<const std::string*, std::size_t> holders;
    std::size_t bytes = 0;
    void add(const std::string* body);
    void remove(const std::string* body);
    bool has(const std::string* body) const { return holders.count(body) != 0; }
  };
  struct Connection {
    ClientKey client;
    bool stream = false;
    std::multiset<const std::string*> bodies;
  };
  struct Client {
    std::set<Id> connections;  ///< oldest first
    Holdings held;
  };

  /// `client`'s oldest stream, else its oldest connection (that holds a body, when
  /// `holding`); never `except`.
  std::optional<Id> oldest_of(const Client& client, bool holding, Id except) const;

  Id next_ = 0;
  std::map<Id, Connection> connections_;
  std::map<ClientKey, Client> clients_;
  Holdings held_;
};

}  // namespace tav::web
