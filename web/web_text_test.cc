// The escaping of every text for where it goes: HTML, event-stream lines, and the
// listen address tavweb takes.
#include <gtest/gtest.h>

#include "web/event_stream.h"
#include "web/html_text.h"
#include "web/listen_address.h"

namespace tav::web {
namespace {

// The ampersands of the new references must not be escaped again, or "&lt;" would turn into
// "&amp;lt;". The multi-byte ☺ passes through unchanged.
TEST(HtmlText, EveryMarkupCharacterBecomesAReference) {
  EXPECT_EQ(html_escaped("<img src=x onerror=\"alert('1')\"> & ☺"),
            "&lt;img src=x onerror=&quot;alert(&#39;1&#39;)&quot;&gt; &amp; ☺");
}

TEST(EventStream, EveryLineEndStartsADataLine) {
  EXPECT_EQ(server_sent_event("node", "{\"a\":1}"), "event: node\ndata: {\"a\":1}\n\n");
  // CR LF counts as one line end, a lone CR or LF as one each. The empty line after "d" becomes an
  // empty data line, since a bare one would end the event and let "event: forged" start its own.
  EXPECT_EQ(server_sent_event("node", "a\r\nb\rc\nd\n\nevent: forged"),
            "event: node\ndata: a\ndata: b\ndata: c\ndata: d\ndata: \ndata: event: forged\n\n");
}

TEST(ListenAddress, TakesAddressAndPortOrNamesTheFault) {
  struct Case {
    const char* text;
    const char* address;  // null: refused with a fault that holds `fault`
    unsigned short port;
    const char* fault;
  };
  // "localhost" is the one name taken, in lower case only. "::1:80" is refused because its last
  // colon could belong to the address. 65536 is the first port past the range, and "-1" fails as
  // not a number before any range applies.
  const Case cases[] = {
      {"127.0.0.1:8437", "127.0.0.1", 8437, ""},
      {"0.0.0.0:0", "0.0.0.0", 0, ""},
      {"[::1]:80", "::1", 80, ""},
      {"localhost:8080", "127.0.0.1", 8080, ""},
      {"LOCALHOST:8080", nullptr, 0, "\"LOCALHOST\" is not an IP address"},
      {"localhost", nullptr, 0, "no port"},
      {"::1:80", nullptr, 0, "in brackets"},
      {"127.0.0.1", nullptr, 0, "no port"},
      {"127.0.0.1:", nullptr, 0, "no port after the colon"},
      {"127.0.0.1:65536", nullptr, 0, "the port 65536 is out of range (0 to 65535)"},
      {"127.0.0.1:99999", nullptr, 0, "the port 99999 is out of range (0 to 65535)"},
      {"127.0.0.1:8x", nullptr, 0, "the port \"8x\" is not a number"},
      {"board.example:80", nullptr, 0, "\"board.example\" is not an IP address"},
      {"127.0.0.1:-1", nullptr, 0, "the port \"-1\" is not a number"},
  };
  for (const Case& c : cases) {
    const ListenAddress parsed = parse_listen_address(c.text);
    if (c.address == nullptr) {
      EXPECT_FALSE(parsed.endpoint) << c.text;
      EXPECT_NE(parsed.fault.find(c.fault), std::string::npos) << c.text << ": " << parsed.fault;
      // A refused address has no endpoint, so the checks below must not dereference it.
      continue;
    }
    ASSERT_TRUE(parsed.endpoint) << c.text;
    EXPECT_EQ(parsed.endpoint->address().to_string(), c.address);
    EXPECT_EQ(parsed.endpoint->port(), c.port);
    EXPECT_EQ(parsed.fault, "");
  }
  // The help promises that the default serves this machine only.
  EXPECT_TRUE(parse_listen_address(kDefaultListen).endpoint->address().is_loopback());
}

// A wildcard address is no address a viewer can type: the start line lists the
// machine's own, loopback first, without the link-local ones that need an interface.
TEST(ListenAddress, AWildcardListsTheAddressesAViewerCanUse) {
  namespace ip = boost::asio::ip;
  const std::vector<ip::address> interfaces = {
      ip::make_address("192.0.2.7"), ip::make_address("127.0.0.1"),
      ip::make_address("fe80::1"),   ip::make_address("2001:db8::7"),
      ip::make_address("::1"),       ip::make_address("192.0.2.7")};
  const auto urls = [&](const char* listen) {
    return page_urls(*parse_listen_address(listen).endpoint, interfaces);
  };
  // The IPv4 wildcard lists IPv4 addresses only, each once.
  EXPECT_EQ(urls("0.0.0.0:8437"),
            (std::vector<std::string>{"http://127.0.0.1:8437/", "http://192.0.2.7:8437/"}));
  // The IPv6 wildcard lists both families, the two loopbacks ahead of the others.
  EXPECT_EQ(urls("[::]:80"),
            (std::vector<std::string>{"http://127.0.0.1:80/", "http://[::1]:80/",
                                      "http://192.0.2.7:80/", "http://[2001:db8::7]:80/"}));
  // A specific address is listed alone, whatever the interfaces are.
  EXPECT_EQ(urls("[::1]:80"), std::vector<std::string>{"http://[::1]:80/"});
  // Even without interfaces one URL is left, which serve_board() relies on when it prints
  // urls.front().
  EXPECT_EQ(page_urls(*parse_listen_address("0.0.0.0:1").endpoint, {}),
            std::vector<std::string>{"http://127.0.0.1:1/"});
  EXPECT_FALSE(machine_addresses().empty()) << "loopback, at least";
}

}  // namespace
}  // namespace tav::web
