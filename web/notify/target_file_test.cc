#include "web/notify/target_file.h"

#include <gtest/gtest.h>

#include <map>

#include "web/notify/webhook_address.h"

namespace tav::notify {
namespace {

class FakeSecrets : public SecretSource {
 public:
  SecretRead read_private_file(const std::string& path) override {
    const auto found = files.find(path);
    if (found == files.end()) {
      return {std::nullopt, "others may read " + path};
    }
    return {found->second, {}};
  }
  std::optional<std::string> environment(const std::string& name) override {
    const auto found = variables.find(name);
    return found == variables.end() ? std::nullopt : std::optional(found->second);
  }
  std::optional<std::string> command_fault(const std::string& path) override {
    if (path == "/usr/local/bin/page-me") {
      return std::nullopt;
    }
    return "no command " + path;
  }
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> variables;
};

TEST(TargetFile, ReadsEachKindAndItsEvents) {
  FakeSecrets secrets;
  secrets.files["/etc/tav/discord.hook"] = "https://discord.com/api/webhooks/1/TOKEN";
  secrets.files["/etc/tav/slack.hook"] = "https://hooks.slack.com/services/T/B/X";
  secrets.variables["NTFY_TOPIC"] = "https://ntfy.sh/secret-topic";
  const std::string text =
      "# the sysop's phone\n"
      "discord @discord.hook on,off\r\n"
      "slack @/etc/tav/slack.hook match=Paging the sysop*, match=*door*  # pages\n"
      "\n"
      "ntfy $NTFY_TOPIC off\n"
      "json https://127.0.0.1:9000/hook\n"
      "exec /usr/local/bin/page-me on\n";
  const TargetFile file = read_targets(text, "targets", "/etc/tav/", true, secrets);
  ASSERT_EQ(file.faults, std::vector<std::string>{});
  ASSERT_EQ(file.targets.size(), 5u);
  EXPECT_EQ(file.targets[0].address, "https://discord.com/api/webhooks/1/TOKEN");
  EXPECT_EQ(file.targets[0].shown, "https://discord.com/\u2026");
  EXPECT_TRUE(file.targets[0].events.on && file.targets[0].events.off);
  EXPECT_TRUE(file.targets[0].events.patterns.empty());
  EXPECT_EQ(file.targets[1].events.patterns,
            (std::vector<std::string>{"Paging the sysop*", "*door*"}));
  EXPECT_FALSE(file.targets[1].events.on);
  EXPECT_EQ(file.targets[2].kind, TargetKind::ntfy);
  EXPECT_EQ(file.targets[2].shown, "https://ntfy.sh/\u2026");
  EXPECT_TRUE(file.targets[2].events.off && !file.targets[2].events.on);
  // Left out: every kind of notice.
  EXPECT_TRUE(file.targets[3].events.on && file.targets[3].events.off);
  EXPECT_EQ(file.targets[3].events.patterns, std::vector<std::string>{"*"});
  EXPECT_EQ(file.targets[4].address, "/usr/local/bin/page-me");
  EXPECT_EQ(file.targets[4].line, 7);
}

TEST(TargetFile, NamesEveryMistakeWithItsLineAndNoSecret) {
  FakeSecrets secrets;
  secrets.variables["PLAIN"] = "http://discord.com/api/webhooks/1/TOKEN";
  const std::string text =
      "telegram https://x/y\n"
      "discord\n"
      "slack https://hooks.slack.com/services/T/B/TOKEN\n"
      "discord @/home/sysop/hook\n"
      "ntfy $UNSET\n"
      "discord $PLAIN\n"
      "json @/etc/hook sometimes,match=\n"
      "exec page-me\n"
      "exec /bin/nothing\n";
  const TargetFile file = read_targets(text, "t.conf", "/etc/", false, secrets);
  ASSERT_EQ(file.faults.size(), 9u);
  const char* says[] = {"t.conf:1: \"telegram\" is no kind",
                        "t.conf:2: discord wants an address",
                        "t.conf:3: a webhook address written here, where others may read it",
                        "t.conf:4: others may read /home/sysop/hook",
                        "t.conf:5: the environment variable UNSET is not set",
                        "t.conf:6: a webhook address is an https:// URL",
                        "t.conf:7: others may read /etc/hook",
                        "t.conf:8: exec wants the command's absolute path",
                        "t.conf:9: no command /bin/nothing"};
  for (std::size_t i = 0; i < file.faults.size(); ++i) {
    EXPECT_EQ(file.faults[i].rfind(says[i], 0), 0u) << file.faults[i];
    EXPECT_EQ(file.faults[i].find("TOKEN"), std::string::npos) << file.faults[i];
  }
  secrets.files["/etc/hook"] = "https://x.example/hook";
  const TargetFile events =
      read_targets("json @/etc/hook on,sometimes,match=\n", "t", "/", false, secrets);
  EXPECT_EQ(events.faults,
            (std::vector<std::string>{"t:1: \"sometimes\" is no event: on, off or match=PATTERN",
                                      "t:1: \"match=\" is no event: on, off or match=PATTERN"}));
  EXPECT_EQ(read_targets("# nothing\n\n", "t", "/", true, secrets).faults,
            std::vector<std::string>{"t: no target in it"});
}

TEST(WebhookAddress, ShowsOnlySchemeAndHost) {
  EXPECT_EQ(shown_address("https://discord.com/api/webhooks/1/TOKEN"),
            "https://discord.com/\u2026");
  EXPECT_EQ(shown_address("https://user:pass@[::1]:8443/x"), "https://[::1]:8443/\u2026");
  EXPECT_EQ(shown_address("https://user:pass@host"), "https://host/\u2026");
  EXPECT_EQ(shown_address("https://host/"), "https://host/");
  EXPECT_EQ(shown_address("TOKEN"), "\u2026");
  EXPECT_FALSE(address_fault("https://discord.com/api/webhooks/1/T"));
  EXPECT_FALSE(address_fault("http://127.0.0.1:8080/hook"));
  EXPECT_FALSE(address_fault("http://[::1]/hook"));
  EXPECT_TRUE(address_fault("http://ntfy.example/topic"));
  EXPECT_TRUE(address_fault("https:///nohost"));
  EXPECT_TRUE(address_fault("https://a.example/x y"));
  EXPECT_TRUE(address_fault("ftp://a.example/x"));
}

TEST(WebhookAddress, TextsFromTheServerLoseTheAddressAndItsSecretParts) {
  const std::string url = "https://bot:pw@chat.example/hooks/1/TOKEN?wait=true";
  const struct {
    std::string said;
    std::string kept;
  } cases[] = {
      {"Failed to connect to " + url, "Failed to connect to https://chat.example/\u2026"},
      {"Cannot POST /hooks/1/TOKEN?wait=true", "Cannot POST \u2026"},
      {"user bot:pw refused", "user \u2026 refused"},
      {"{\"message\": \"try later\"}", "{\"message\": \"try later\"}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(without_address(c.said, url), c.kept) << c.said;
  }
  // A bare "/" after the host is no secret, and leaves the slashes of a text alone.
  EXPECT_EQ(without_address("a/b", "https://host/"), "a/b");
}

TEST(EventChoice, PatternsMatchNameOrActivityIgnoringCase) {
  EXPECT_TRUE(matches_pattern("Paging the sysop*", "paging THE SYSOP now"));
  EXPECT_TRUE(matches_pattern("*door*", "Running a Door game"));
  EXPECT_TRUE(matches_pattern("?nna", "Anna"));
  EXPECT_TRUE(matches_pattern("?nna", "\u00C4nna"));
  EXPECT_FALSE(matches_pattern("Paging*", "Not paging"));
  EXPECT_TRUE(matches_pattern("*", ""));
  EXPECT_FALSE(matches_pattern("a*b*c", "aXbXd"));

  const auto wants = [](const EventChoice& choice, const Notice& notice) {
    NoticeTexts texts(notice);
    return choice.wants(notice, texts);
  };
  EventChoice choice{false, true, {"Pag*"}};
  EXPECT_FALSE(wants(choice, {NoticeKind::log_on, 1, "Anna", "Reading", -1, 0}));
  EXPECT_TRUE(wants(choice, {NoticeKind::log_on, 1, "Anna", "Paging", -1, 0}));
  EXPECT_TRUE(wants(choice, {NoticeKind::activity, 1, "Anna", "Paging", -1, 0}));
  EXPECT_FALSE(wants(choice, {NoticeKind::activity, 1, "Anna", "Mail", -1, 0}));
  EXPECT_TRUE(wants(choice, {NoticeKind::log_off, 1, "Anna", "Mail", 50, 0}));
}

}  // namespace
}  // namespace tav::notify
