/*
 * Sends one POST through a libcurl handle that is reused from post to post, and turns the outcome
 * into an Answer. post() sets the options afresh, then blocks in curl_easy_perform(), during which
 * libcurl calls keep_excerpt() with the response body and check_abort() to ask whether to give up.
 * A transport failure fills only the error; otherwise the status, a retry delay and an excerpt are
 * returned.
 */
#include "web/notify/http_post.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/version.h"
#include "web/notify/webhook_address.h"

namespace tav::notify {
namespace {

constexpr std::size_t kExcerptMost = 200;

// Keeps the first 200 bytes but reports the whole chunk as taken, since a smaller count makes
// libcurl fail the transfer. With 150 bytes kept and 100 arriving, 50 are appended and 100
// returned.
std::size_t keep_excerpt(char* data, std::size_t size, std::size_t count, void* excerpt) {
  auto& kept = *static_cast<std::string*>(excerpt);
  const std::size_t bytes = size * count;
  if (kept.size() < kExcerptMost) {
    kept.append(data, std::min(bytes, kExcerptMost - kept.size()));
  }
  return bytes;
}

// A nonzero return makes libcurl end the transfer with an error, so an abort reaches post() as a
// failed perform.
int check_abort(void* aborted, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return (*static_cast<const std::function<bool()>*>(aborted))() ? 1 : 0;
}

}  // namespace

void start_http_client() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::HttpClient() : handle_(curl_easy_init()) {}

HttpClient::~HttpClient() {
  curl_easy_cleanup(static_cast<CURL*>(handle_));
}

Answer HttpClient::post(const Post& post, std::chrono::milliseconds bound,
                        const std::function<bool()>& aborted) {
  Answer answer;
  CURL* handle = static_cast<CURL*>(handle_);
  if (handle == nullptr) {
    answer.error = "the HTTP client could not start";
    return answer;
  }
  curl_easy_reset(handle);  // the options go; the open connection stays
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headers(nullptr, curl_slist_free_all);
  for (const std::string& header : post.headers) {
    headers.reset(curl_slist_append(headers.release(), header.c_str()));
  }
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(handle, CURLOPT_URL, post.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its timeouts, which a program with several threads cannot
  // have.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(bound.count()));
  // Connecting gets 5 seconds at most: a bound of 10000 ms gives 5000, a bound of 3000 ms stays
  // 3000.
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(std::min<long>(bound.count(), 5000)));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "tavweb/" TAV_VERSION);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  // libcurl keeps the pointer and does not copy the body, so post must stay alive until the
  // perform returns.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, post.body.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, long(post.body.size()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep_excerpt);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer.excerpt);
  // Despite its name this turns the progress callback on; without it check_abort() would not be
  // called.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, check_abort);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &aborted);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  if (const char* authorities = std::getenv("CURL_CA_BUNDLE"); authorities && *authorities) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, authorities);
  }
  const CURLcode code = curl_easy_perform(handle);
  // An HTTP error such as 404 is still CURLE_OK here and is told by its status.
  if (code != CURLE_OK) {
    const std::string why = error[0] != '\0' ? error : curl_easy_strerror(code);
    answer.error = without_address(why, post.url);
    return answer;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_off_t retry_after = 0;
  // libcurl gives 0 when the answer had no Retry-After, and the field then keeps its default.
  if (curl_easy_getinfo(handle, CURLINFO_RETRY_AFTER, &retry_after) == CURLE_OK &&
      retry_after > 0) {
    answer.retry_after = long(retry_after);
  }
  answer.excerpt = without_address(answer.excerpt, post.url);
  return answer;
}

}  // namespace tav::notify
