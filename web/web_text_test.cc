// The escaping of every text for where it goes: HTML, event-stream lines, and the
// listen address tavweb takes.
#include <gtest/gtest.h>

#include "web/event_stream.h"
#include "web/html_text.h"
#include "web/listen_address.h"

namespace tav::web {
namespace {

TEST(HtmlText, EveryMarkupCharacterBecomesAReference) {
  // Both kinds of quote are escaped, so the result also fits inside an attribute value quoted
  // either way; the non-ASCII ☺ passes through unchanged.
  EXPECT_EQ(html_escaped("<img src=x onerror=\"alert('1')\"> & ☺"),
            "&lt;img src=x onerror=&quot;alert(&#39;1&#39;)&quot;&gt; &amp; ☺");
}

TEST(EventStream, EveryLineEndStartsADataLine) {
  EXPECT_EQ(server_sent_event("node", "{\"a\":1}"), "event: node\ndata: {\"a\":1}\n\n");
  // The pair \r\n counts as one line end, a lone \r or \n as one each. The empty line between d
  // and the last text becomes an empty data line; written raw, it would end the event and let
  // "event: forged" start another.
  EXPECT_EQ(server_sent_event("node", "a\r\nb\rc\nd\n\nevent: forged"),
            "event: node\ndata: a\ndata: b\ndata: c\ndata: d\ndata: \ndata: event: forged\n\n");
}

TEST(ListenAddress, TakesAddressAndPort) {
  struct Case {
    const char* text;
    const char* address;  // null: refused
    unsigned short port;
  };
  // Port 0 is taken, 65536 is one past the largest port, and an IPv6 address needs its brackets to
  // set the port apart.
  const Case cases[] = {
      {"127.0.0.1:8437", "127.0.0.1", 8437},
      {"0.0.0.0:0", "0.0.0.0", 0},
      {"[::1]:80", "::1", 80},
      {"localhost:8080", "127.0.0.1", 8080},
      {"LOCALHOST:8080", nullptr, 0},
      {"localhost", nullptr, 0},
      {"::1:80", nullptr, 0},
      {"127.0.0.1", nullptr, 0},
      {"127.0.0.1:", nullptr, 0},
      {"127.0.0.1:65536", nullptr, 0},
      {"127.0.0.1:8x", nullptr, 0},
      {"board.example:80", nullptr, 0},
      {"127.0.0.1:-1", nullptr, 0},
  };
  for (const Case& c : cases) {
    const auto endpoint = parse_listen_address(c.text);
    if (c.address == nullptr) {
      EXPECT_FALSE(endpoint) << c.text;
      continue;
    }
    // ASSERT ends the test here, since the lines below dereference the endpoint.
    ASSERT_TRUE(endpoint) << c.text;
    EXPECT_EQ(endpoint->address().to_string(), c.address);
    EXPECT_EQ(endpoint->port(), c.port);
  }
  // The default must stay on loopback, or a server started without a listen address would be open
  // to other machines.
  EXPECT_TRUE(parse_listen_address(kDefaultListen)->address().is_loopback());
}

}  // namespace
}  // namespace tav::web
