/*
 * Checks the path of a notice from a caller's raw bytes to the body each service is sent. The
 * first tests take the escapes, the notice line and the cut on their own; the later ones build
 * whole messages with make_message and parse the JSON bodies back, so that they compare the text
 * as a service would read it.
 */
#include "web/notify/chat_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "web/notify/message_form.h"
#include "web/notify/notice_text.h"

namespace tav::notify {
namespace {

// A log-on at node 3; the -1 stands where a log-off has its seconds.
Notice log_on(std::string name, std::string activity = "") {
  return {NoticeKind::log_on, 3, std::move(name), std::move(activity), -1, 0};
}

TEST(ChatText, HostileNamesReachEachChatAsPlainText) {
  struct Case {
    const char* name;
    const char* discord;
    const char* slack;
  };
  // In the link rows the zero-width space comes after the colon and the dot, and Discord's
  // backslash goes before the colon; the dot itself gets none.
  const Case cases[] = {
      {"@everyone", "\\@everyone", "@everyone"},
      {"<!channel>", "\\<\\!channel\\>", "&lt;!channel&gt;"},
      {"<@&123456>", "\\<\\@&123456\\>", "&lt;@&amp;123456&gt;"},
      {"**bold** _it_ ~x~ `c` ||s||", "\\*\\*bold\\*\\* \\_it\\_ \\~x\\~ \\`c\\` \\|\\|s\\|\\|",
       "**bold** _it_ ~x~ `c` ||s||"},
      {"[x](https://e.vil)", "\\[x\\]\\(https\\:\u200B//e.\u200Bvil\\)",
       "[x](https:\u200B//e.\u200Bvil)"},
      {"<https://e.vil|click>", "\\<https\\:\u200B//e.\u200Bvil\\|click\\>",
       "&lt;https:\u200B//e.\u200Bvil|click&gt;"},
      {"# head", "\\# head", "# head"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(discord_plain(c.name), c.discord) << c.name;
    EXPECT_EQ(slack_plain(c.name), c.slack) << c.name;
  }
}

TEST(ChatText, ALineBreakInANameIsItsGlyphAndCodePage437IsUtf8) {
  EXPECT_EQ(notice_line(log_on("Ann\r\n@here\x94", "Chat \xdb")),
            "Node 3: Ann\u266A\u25D9@here\u00F6 logged on (Chat \u2588)");
  // 3725 seconds are 1 h 2 min 5 s: once there are hours the seconds are left out, while 65
  // seconds keep theirs. A length of -1 drops the "after" part.
  EXPECT_EQ(notice_line({NoticeKind::log_off, 2, "Bo", "", 3725, 0}),
            "Node 2: Bo logged off after 1 h 2 min");
  EXPECT_EQ(notice_line({NoticeKind::log_off, 2, "Bo", "", 65, 0}),
            "Node 2: Bo logged off after 1 min 5 s");
  EXPECT_EQ(notice_line({NoticeKind::log_off, 2, "Bo", "", -1, 0}), "Node 2: Bo logged off");
  EXPECT_EQ(notice_line({NoticeKind::activity, 2, "Bo", "Paging the sysop", -1, 0}),
            "Node 2: Bo: Paging the sysop");
}

TEST(ChatText, CutsKeepWholeCodePoints) {
  EXPECT_EQ(cut_code_points("\u00F6\u00F6\u00F6", 3), "\u00F6\u00F6\u00F6");
  // The ellipsis counts towards the limit, so only two of the four letters stay.
  EXPECT_EQ(cut_code_points("\u00F6\u00F6\u00F6\u00F6", 3), "\u00F6\u00F6\u2026");
  EXPECT_EQ(code_points("a\u00F6\u2588"), 3u);
}

TEST(MessageForm, EachServiceSwitchesMentionsAndPreviewsOff) {
  const std::vector<Notice> notices = {log_on("@everyone")};
  const auto discord = nlohmann::json::parse(make_message(TargetKind::discord, notices, 0).body);
  // The whole line is escaped, not the name alone, so the colon after the node number has its
  // backslash too.
  EXPECT_EQ(discord["content"], "Node 3\\: \\@everyone logged on");
  EXPECT_EQ(discord["allowed_mentions"]["parse"], nlohmann::json::array());
  EXPECT_EQ(discord["flags"], 4);
  const auto slack = nlohmann::json::parse(make_message(TargetKind::slack, notices, 0).body);
  EXPECT_EQ(slack["text"], "Node 3: @everyone logged on");
  EXPECT_EQ(slack["mrkdwn"], false);
  EXPECT_EQ(slack["unfurl_links"], false);
  EXPECT_EQ(slack["unfurl_media"], false);
  const Message ntfy = make_message(TargetKind::ntfy, notices, 0);
  EXPECT_EQ(ntfy.body, "Node 3: @everyone logged on");
  EXPECT_EQ(ntfy.headers[0], "Content-Type: text/plain; charset=utf-8");
  // The last argument is the number of notices dropped before this message, which the JSON form
  // gives as a field.
  const auto json = nlohmann::json::parse(make_message(TargetKind::json, notices, 2).body);
  EXPECT_EQ(json["events"][0]["event"], "on");
  EXPECT_EQ(json["events"][0]["name"], "@everyone");
  EXPECT_EQ(json["dropped"], 2);
}

TEST(MessageForm, ABurstIsGatheredUpToEachServicesBound) {
  std::vector<Notice> burst;
  // Each 0xDB becomes a three-byte block in UTF-8 and Discord's escape doubles each asterisk, so
  // bytes, code points and typed characters all differ. At 70 characters or more a notice, 400 of
  // them pass every text bound listed below.
  for (int i = 0; i < 400; ++i) {
    burst.push_back(log_on(std::string(30, char(0xDB)), std::string(40, '*')));
  }
  struct Bound {
    TargetKind kind;
    std::size_t most;
  };
  // The 0 for JSON is never compared: that form is only checked to carry more than one notice and
  // fewer than all.
  for (const Bound bound : {Bound{TargetKind::discord, 2000}, Bound{TargetKind::slack, 3000},
                            Bound{TargetKind::ntfy, 4096}, Bound{TargetKind::json, 0}}) {
    const Message message = make_message(bound.kind, burst, 5);
    EXPECT_GT(message.carried, 1u) << kind_name(bound.kind);
    EXPECT_LT(message.carried, burst.size()) << kind_name(bound.kind);
    if (bound.kind == TargetKind::ntfy) {
      // This bound is in bytes, while the two below are in code points.
      EXPECT_LE(message.body.size(), bound.most);
    } else if (bound.kind != TargetKind::json) {
      const auto body = nlohmann::json::parse(message.body);
      // Discord's text is under "content", Slack's under "text"; its length is taken with the
      // escapes in it, and the line on the 5 dropped notices must fit as well.
      const std::string text = body.contains("content") ? body["content"] : body["text"];
      EXPECT_LE(code_points(text), bound.most) << kind_name(bound.kind);
      EXPECT_NE(text.find("5 earlier notices were not sent"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tav::notify
