/*
 * Builds the body and headers of one webhook message from the front of a list of notices. JSON
 * targets get the notices as objects, up to a fixed count; the others get lines of text, joined by
 * chat_text() under the limits and escaping that chat_form() picks. The carried count tells the
 * caller how many notices went in, so that the rest can go into a later message.
 */
#include "web/notify/message_form.h"

#include <nlohmann/json.hpp>

#include "web/notify/chat_text.h"
#include "web/notify/notice_text.h"

namespace tav::notify {
namespace {

/// A notice's line before escaping: long enough for any name and activity, short
/// enough that a few always fit in one message.
constexpr std::size_t kLineMost = 300;
constexpr std::size_t kJsonNoticesMost = 100;

struct ChatForm {
  std::string (*plain)(std::string_view);
  std::size_t most;                         ///< the bound of the text
  std::size_t (*length)(std::string_view);  ///< how the bound counts
};

std::size_t byte_length(std::string_view text) {
  return text.size();
}

// make_message() handles json before it calls this, so the fallthrough serves ntfy.
ChatForm chat_form(TargetKind kind) {
  switch (kind) {
    case TargetKind::discord:
      return {discord_plain, 2000, code_points};
    case TargetKind::slack:
      return {slack_plain, 3000, code_points};
    default:
      break;
  }
  return {break_links, 4096, byte_length};  // ntfy: plain text, where only links act
}

std::string dropped_line(std::size_t dropped) {
  return "(" + std::to_string(dropped) +
         " earlier notices were not sent: this target was not taking them)";
}

/// As many lines of `notices` as `form` takes, one per line, and how many.
std::pair<std::string, std::size_t> chat_text(const ChatForm& form,
                                              const std::vector<Notice>& notices,
                                              std::size_t dropped) {
  // The note on dropped notices comes first and uses up part of the bound.
  std::string text = dropped > 0 ? form.plain(dropped_line(dropped)) : std::string();
  std::size_t carried = 0;
  for (const Notice& notice : notices) {
    // Cut before escaping, so that an escape sequence is not split; escaping may lengthen the
    // line, so the bound is checked on the escaped text.
    const std::string line = form.plain(cut_code_points(notice_line(notice), kLineMost));
    const std::string joined = text.empty() ? line : text + "\n" + line;
    // The first notice is taken whatever its length, so a message always carries at least one and
    // the queue moves on. For Discord, 1900 characters, a newline and a line of 120 make 2021,
    // over 2000, so that line is left out.
    if (carried > 0 && form.length(joined) > form.most) {
      break;
    }
    text = joined;
    ++carried;
  }
  return {text, carried};
}

}  // namespace

Message make_message(TargetKind kind, const std::vector<Notice>& notices, std::size_t dropped) {
  Message message;
  if (kind == TargetKind::json) {
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    // The count carried is also the index: of 250 notices, 0 to 99 go in and carried ends at 100.
    for (; message.carried < notices.size() && message.carried < kJsonNoticesMost;
         ++message.carried) {
      events.push_back(notice_json(notices[message.carried]));
    }
    nlohmann::ordered_json body = {{"source", "tavweb"}, {"events", events}};
    body["dropped"] = dropped;
    message.headers = {"Content-Type: application/json"};
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw.
    message.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return message;
  }
  const ChatForm form = chat_form(kind);
  auto [text, carried] = chat_text(form, notices, dropped);
  message.carried = carried;
  if (kind == TargetKind::discord) {
    // The empty parse list keeps an @everyone in a caller's name from notifying anyone.
    nlohmann::ordered_json body = {{"content", text},
                                   {"allowed_mentions", {{"parse", nlohmann::json::array()}}},
                                   {"flags", 4}};  // SUPPRESS_EMBEDS
    message.headers = {"Content-Type: application/json"};
    message.body = body.dump();
  } else if (kind == TargetKind::slack) {
    nlohmann::ordered_json body = {
        {"text", text}, {"mrkdwn", false}, {"unfurl_links", false}, {"unfurl_media", false}};
    message.headers = {"Content-Type: application/json"};
    message.body = body.dump();
  } else {
    message.headers = {"Content-Type: text/plain; charset=utf-8", "Title: tavweb", "Markdown: no"};
    message.body = text;
  }
  return message;
}

}  // namespace tav::notify
