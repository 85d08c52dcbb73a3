/*
 * Escapes in a single pass over the input, so the ampersand of a reference just written is not
 * escaped again.
 */
#include "web/html_text.h"

namespace tav::web {

std::string html_escaped(std::string_view utf8) {
  std::string html;
  html.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      default:
        // Bytes of multi-byte UTF-8 characters land here unchanged.
        html += c;
    }
  }
  return html;
}

}  // namespace tav::web
