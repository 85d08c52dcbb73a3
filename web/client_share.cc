/*
 * Counts the connections and the body bytes of each client and names a connection to give up when
 * a limit is reached. client_of() folds an address into the key under which connections share a
 * limit. add(), hold(), release() and remove() keep connections_, clients_ and held_ in step. The
 * two room_for functions only read these and return at most one candidate per call; they remove
 * nothing themselves.
 */
#include "web/client_share.h"

#include <algorithm>

namespace tav::web {

namespace ip = boost::asio::ip;

ClientKey client_of(const ip::address& address, const std::vector<ip::address>& machine) {
  ip::address plain = address;
  // An IPv4 address mapped into IPv6 is unwrapped first, since it would otherwise match neither
  // the loopback test nor a plain IPv4 entry in machine.
  if (address.is_v6() && address.to_v6().is_v4_mapped()) {
    plain = ip::make_address_v4(ip::v4_mapped, address.to_v6());
  }
  if (plain.is_loopback() || std::find(machine.begin(), machine.end(), plain) != machine.end()) {
    return ip::address_v6::loopback();
  }
  if (plain.is_v4()) {
    return ip::make_address_v6(ip::v4_mapped, plain.to_v4());
  }
  // The first 8 of the 16 bytes stay and the rest become zero, so all addresses of one /64 network
  // share a key.
  ip::address_v6::bytes_type network = plain.to_v6().to_bytes();
  std::fill(network.begin() + 8, network.end(), 0);
  return ip::address_v6(network);
}

void ClientShares::Holdings::add(const std::string* body) {
  // A body counts once however many hold it: three holds of 1000 bytes add 1000, which remove()
  // takes off at the third release. The pointer is read there, so the string must still exist
  // then.
  if (holders[body]++ == 0) {
    bytes += body->size();
  }
}

void ClientShares::Holdings::remove(const std::string* body) {
  const auto found = holders.find(body);
  if (found != holders.end() && --found->second == 0) {
    bytes -= body->size();
    holders.erase(found);
  }
}

ClientShares::Id ClientShares::add(const ClientKey& client) {
  const Id id = next_++;
  connections_.emplace(id, Connection{client, false, {}});
  clients_[client].connections.insert(id);
  return id;
}

void ClientShares::remove(Id id) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) {
    return;
  }
  const auto client = clients_.find(found->second.client);
  for (const std::string* body : found->second.bodies) {
    client->second.held.remove(body);
    held_.remove(body);
  }
  client->second.connections.erase(id);
  // A client is dropped with its last connection, so every entry in clients_ has at least one.
  if (client->second.connections.empty()) {
    clients_.erase(client);
  }
  connections_.erase(found);
}

void ClientShares::mark_stream(Id id) {
  if (const auto found = connections_.find(id); found != connections_.end()) {
    found->second.stream = true;
  }
}

std::size_t ClientShares::connections_of(const ClientKey& client) const {
  const auto found = clients_.find(client);
  return found == clients_.end() ? 0 : found->second.connections.size();
}

// A stream is chosen before other connections: if 3, 5 and 7 are met in that order and only 5
// streams, 5 is returned. With holding set, connections without a body are passed over.
std::optional<ClientShares::Id> ClientShares::oldest_of(const Client& client, bool holding,
                                                        Id except) const {
  std::optional<Id> oldest;
  for (const Id id : client.connections) {
    const Connection& connection = connections_.at(id);
    if (id == except || (holding && connection.bodies.empty())) {
      continue;
    }
    if (connection.stream) {
      return id;
    }
    if (!oldest) {
      oldest = id;
    }
  }
  return oldest;
}

std::optional<ClientShares::Id> ClientShares::room_for_connection(const ClientKey& client,
                                                                  std::size_t most,
                                                                  std::size_t per_client) const {
  const auto own = clients_.find(client);
  if (own != clients_.end() && own->second.connections.size() >= per_client) {
    // next_ has not been given out yet, so passing it as the exception spares no connection.
    return oldest_of(own->second, false, next_);
  }
  if (connections_.size() < most || clients_.empty()) {
    return std::nullopt;
  }
  const auto busiest = std::max_element(clients_.begin(), clients_.end(), [](auto& a, auto& b) {
    return a.second.connections.size() < b.second.connections.size();
  });
  return oldest_of(busiest->second, false, next_);
}

void ClientShares::hold(Id id, const std::string* body) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) {
    return;
  }
  found->second.bodies.insert(body);
  clients_.at(found->second.client).held.add(body);
  held_.add(body);
}

void ClientShares::release(Id id, const std::string* body) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) {
    return;
  }
  const auto held = found->second.bodies.find(body);
  if (held == found->second.bodies.end()) {
    return;
  }
  found->second.bodies.erase(held);
  clients_.at(found->second.client).held.remove(body);
  held_.remove(body);
}

std::size_t ClientShares::held_by(const ClientKey& client) const {
  const auto found = clients_.find(client);
  return found == clients_.end() ? 0 : found->second.held.bytes;
}

std::optional<ClientShares::Id> ClientShares::room_for_body(Id id, const std::string* body,
                                                            std::size_t most,
                                                            std::size_t per_client) const {
  const auto connection = connections_.find(id);
  if (connection == connections_.end() || held_.has(body)) {
    return std::nullopt;  // shared already: it costs nothing more
  }
  const Client& own = clients_.at(connection->second.client);
  // If no other connection of this client holds a body, the total limit alone decides.
  if (own.held.bytes + body->size() > per_client) {
    if (const auto oldest = oldest_of(own, true, id)) {
      return oldest;
    }
  }
  if (held_.bytes + body->size() <= most) {
    return std::nullopt;
  }
  const Client* most_held = nullptr;
  std::optional<Id> victim;
  for (const auto& [key, client] : clients_) {
    // A client becomes the pick only if a connection other than the asking one can go, so a client
    // whose bytes are all held by the asking connection is passed over, however many they are.
    if (most_held != nullptr && client.held.bytes <= most_held->held.bytes) {
      continue;
    }
    if (const auto oldest = oldest_of(client, true, id)) {
      most_held = &client;
      victim = oldest;
    }
  }
  return victim;
}

}  // namespace tav::web
