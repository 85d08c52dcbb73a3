/*
 * Builds one event in a single pass over its data, turning each line end into the start of a new
 * data field.
 */
#include "web/event_stream.h"

namespace tav::web {

std::string server_sent_event(std::string_view name, std::string_view data) {
  std::string event;
  // The 16 is 7 for "event: ", 7 for "\ndata: " and 2 for the closing line ends.
  event.reserve(name.size() + data.size() + 16);  // a board's is megabytes: grown only by its lines
  event += "event: ";
  event += name;
  event += "\ndata: ";
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      // Skips the LF of a CR LF pair, which would otherwise add an empty data line.
      if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
        ++i;
      }
      event += "\ndata: ";
    } else {
      event += c;
    }
  }
  event += "\n\n";
  return event;
}

}  // namespace tav::web
