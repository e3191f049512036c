#pragma once
// libcurl set-up shared by the HTTP and SMTP clients: one global initialisation and an
// easy handle inside a multi handle, driven in short steps so that the caller's window
// keeps painting and can cancel.
#include <curl/curl.h>

namespace bedrivo::comm {

void CurlGlobalInit();

// RAII over an easy and a multi handle.
class CurlHandles {
 public:
  CurlHandles();
  ~CurlHandles();
  CurlHandles(const CurlHandles&) = delete;
  CurlHandles& operator=(const CurlHandles&) = delete;
  bool valid() const { return easy_ && multi_; }
  CURL* easy() const { return easy_; }
  CURLM* multi() const { return multi_; }
  bool add();

 private:
  CURL* easy_;
  CURLM* multi_;
  bool added_ = false;
};

}  // namespace bedrivo::comm
