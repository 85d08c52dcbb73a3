/*
 * Tables of cases drive ServedHosts and split_target(), and single calls drive shown_host_name().
 * Each row of the first table builds its own ServedHosts, because the answer depends on the
 * listening address as well as on the host. In the second table a null pointer stands for a value
 * that must be absent.
 */
#include "web/served_hosts.h"

#include <gtest/gtest.h>

namespace tav::web {
namespace {

boost::asio::ip::tcp::endpoint listen_on(const char* address) {
  return {boost::asio::ip::make_address(address), 8437};
}

// The loopback names only where the server listens on loopback; addresses anywhere;
// the allowed names always.
TEST(ServedHostsTest, LoopbackNamesOnlyWhereLoopbackIsListenedOn) {
  struct Case {
    const char* listen;
    const char* host;
    bool served;
  };
  const Case cases[] = {
      {"127.0.0.1", "localhost", true},       {"::1", "localhost:8437", true},
      {"0.0.0.0", "localhost", true},         {"192.0.2.7", "localhost", false},
      {"192.0.2.7", "192.0.2.7:8437", true},  {"192.0.2.7", "[2001:db8::1]", true},
      {"192.0.2.7", "2001:db8::1", false},    {"192.0.2.7", "[nonsense]", false},
      {"192.0.2.7", "bbs.example.org", true}, {"192.0.2.7", "www.bbs.example.org", true},
      {"192.0.2.7", "example.org", false},    {"192.0.2.7", "bbs.example.org.evil", false},
  };
  for (const Case& c : cases) {
    const ServedHosts hosts(listen_on(c.listen), "bbs.example.org,,WWW.bbs.example.org.");
    EXPECT_EQ(hosts.serves(c.host), c.served) << c.listen << " " << c.host;
  }
}

TEST(ServedHostsTest, TargetsSplitAsHttpReadsThem) {
  struct Case {
    const char* target;
    const char* path;  ///< null: refused
    const char* host;  ///< null: none in the target
  };
  const Case cases[] = {
      {"/nodes.json?x", "/nodes.json?x", nullptr},
      {"http://localhost:8437/events", "/events", "localhost:8437"},
      {"HTTP://[::1]", "/", "[::1]"},
      {"http://localhost?x", "/", "localhost"},
      {"http://user@localhost/", nullptr, nullptr},
      {"http:///", nullptr, nullptr},
      {"https://localhost/", nullptr, nullptr},
      {"*", nullptr, nullptr},
      {"localhost:8437", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto split = split_target(c.target);
    // A null path expects nullopt, and the row ends the test here if the two disagree.
    ASSERT_EQ(split.has_value(), c.path != nullptr);
    if (split) {
      EXPECT_EQ(split->path, c.path);
      EXPECT_EQ(split->host.has_value(), c.host != nullptr);
      if (c.host != nullptr) {
        EXPECT_EQ(*split->host, c.host);
      }
    }
  }
}

TEST(ShownHostName, TheNameAsAllowHostTakesItAndNothingThatCouldForgeALogLine) {
  EXPECT_EQ(shown_host_name("BBS.Example.org.:8437"), "bbs.example.org");
  EXPECT_EQ(shown_host_name("[::1]:80"), "[::1]");
  // What follows the colon is not a port, so without_port() fails and the whole text is shown. CR,
  // LF and ESC each become "?", and the "J" is lowered like any other letter.
  EXPECT_EQ(shown_host_name("evil\r\ntavweb: forged\x1b[2J"), "evil??tavweb: forged?[2j");
  EXPECT_EQ(shown_host_name(std::string(300, 'a')).size(), 100u);
}

}  // namespace
}  // namespace tav::web
