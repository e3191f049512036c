/*
 * Wraps one easy handle and one multi handle and drives a single transfer through the multi
 * interface. perform runs it in 40 ms polls and calls the caller's tick between them. add must
 * succeed before perform.
 */
#include "comm/curl_handles.h"

#include <mutex>

namespace bedrivo::comm {

void CurlGlobalInit() {
  static std::once_flag once;
  // The global init runs once, even across threads; later calls return at once.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHandles::CurlHandles() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}

CurlHandles::~CurlHandles() {
  // The easy handle leaves the multi handle before either is cleaned up.
  if (multi_ && easy_ && added_) curl_multi_remove_handle(multi_, easy_);
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
}

bool CurlHandles::add() {
  // Records whether the destructor must remove the handle.
  added_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
  return added_;
}

bool CurlOutcome::stopped(const QString& unfinished, QString* error) const {
  // error must be non-null. Cancellation is reported before a multi failure, and a multi failure
  // before an unfinished transfer.
  if (cancelled) *error = QStringLiteral("avbrutt");
  else if (!failure.isEmpty()) *error = failure;
  else if (!done) *error = unfinished;
  else return false;
  return true;
}

CurlOutcome CurlHandles::perform(const std::function<bool()>& tick) {
  CurlOutcome out;
  // Starts at 1 so the loop runs at least once.
  int running = 1;
  CURLMcode mc = CURLM_OK;
  while (running) {
    mc = curl_multi_perform(multi_, &running);
    if (mc != CURLM_OK) break;
    // On cancel, the handle stays attached, and the destructor detaches it.
    if (!tick()) {
      out.cancelled = true;
      return out;
    }
    // Waits up to 40 ms for activity, and only while transfers are still running.
    if (running) mc = curl_multi_poll(multi_, nullptr, 0, 40, nullptr);
    if (mc != CURLM_OK) break;
  }
  if (mc != CURLM_OK) {
    out.failure = QString::fromUtf8(curl_multi_strerror(mc));
    return out;
  }
  int queued = 0;
  // Drains every queued message and keeps the result of the one for this easy handle.
  while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) {
      out.code = msg->data.result;
      out.done = true;
    }
  }
  return out;
}

}  // namespace bedrivo::comm
