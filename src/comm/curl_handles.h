#pragma once
// libcurl set-up shared by the HTTP and SMTP clients: one global initialisation and an
// easy handle inside a multi handle, driven in short steps so that the caller's window
// keeps painting and can cancel.
#include <QString>
#include <curl/curl.h>
#include <functional>

namespace bedrivo::comm {

void CurlGlobalInit();

// How a transfer driven by CurlHandles::perform ended.
struct CurlOutcome {
  bool cancelled = false;  // tick asked to stop
  bool done = false;       // libcurl reported the transfer finished (see code)
  CURLcode code = CURLE_OK;
  QString failure;  // the multi interface's own failure; empty otherwise
  // True with the reason when the transfer was cancelled, failed in the multi interface or
  // never finished (unfinished: the text for that); false when libcurl's code tells the rest.
  bool stopped(const QString& unfinished, QString* error) const;
};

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
  // Runs the added transfer to its end in steps of at most 40 ms, calling tick after each;
  // tick returning false cancels.
  CurlOutcome perform(const std::function<bool()>& tick);

 private:
  CURL* easy_;
  CURLM* multi_;
  bool added_ = false;
};

}  // namespace bedrivo::comm
