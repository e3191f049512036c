#include "comm/curl_handles.h"

#include <mutex>

namespace bedrivo::comm {

void CurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlHandles::CurlHandles() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}

CurlHandles::~CurlHandles() {
  if (multi_ && easy_ && added_) curl_multi_remove_handle(multi_, easy_);
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
}

bool CurlHandles::add() {
  added_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
  return added_;
}

}  // namespace bedrivo::comm
