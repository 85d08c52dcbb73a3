// One POST to a webhook through libcurl, bounded in time: TLS checked against the
// system's authorities (or the file CURL_CA_BUNDLE names, as curl takes it), proxies
// from the environment as libcurl reads them, no redirect followed (the token would
// go along), https and http only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "web/notify/retry_policy.h"

namespace tav::notify {

struct Post {
  std::string url;
  std::vector<std::string> headers;
  std::string body;
};

/// Sets libcurl up for the whole program; once, before any thread posts.
void start_http_client();

/// A client for one thread: its connection to a webhook's server stays open between
/// posts (when the server keeps it), so a message costs no new TLS handshake.
class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Posts `post` and waits for its answer, at most `bound`; ended early, with no
  /// answer, once `aborted` says so (it is asked about once a second or more often). A
  /// libcurl error text or an answer that held the address, or its secret parts, shows
  /// only what may be shown of it (webhook_address.h).
  Answer post(const Post& post, std::chrono::milliseconds bound,
              const std::function<bool()>& aborted);

 private:
  void* handle_;  ///< libcurl's CURL
};

}  // namespace tav::notify
