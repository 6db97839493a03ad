// The web client: one asynchronous HTTP session, GET, form POST and multipart POST requests
// advanced one step per WebClientUpdate, their results and response bodies.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "net/memory.h"
#include "net/network/web_url.h"
#include "net/shared_pointer.h"
#include "platform/http/http.h"

namespace bogsd::network {

// What a caller passes to start a multipart POST; the texts and the data stay the caller's
// and must live until the request reaches state 0.
struct MultipartBody {
  const char* boundary;
  const char* head;
  const char* tail;
  uint32_t data_total;
  const void* chunk;
  uint32_t chunk_length;
};

class Http final : public SharedPointer {
 public:
  // Flag bits, set by the status callback and cleared by update and connect.
  enum Flag : uint32_t {
    kConnected = 0x1,
    kRequestSent = 0x2,
    kResponseReceived = 0x4,
    kStatusCodeRead = 0x8,
    kRedirected = 0x10,
    kRequestComplete = 0x8000,
  };
  enum Result : int32_t {
    kPending = -1,
    kCompleted = 0,
    kFailedUnconnected = 1,
    kFailedConnected = 2
  };
  static constexpr int kTableCapacity = 8;

  Http(plat::http::HINTERNET session, Ref<WebUrl> url);
  ~Http() override;

  bool connect();
  bool request_get();
  bool request_post();
  bool request_multipart_post(const char* boundary);
  // One step of the request's state table.
  void update();
  bool query_status_code();
  // Up to size bytes of the completed response; 0 at its end or on an error.
  uint32_t received_data(void* buffer, uint32_t size);
  // From state 10 (waiting for the next chunk) to 8; nothing in any other state.
  void resume();
  void close_handles();

  WebUrl& url() { return *url_; }
  uint32_t flags() const { return flags_.load(); }
  int32_t state() const { return state_.load(); }
  int32_t result() const { return result_.load(); }
  uint32_t status_code() const { return statusCode_.load(); }
  String redirect_url() const;

  // The session's status callback.
  static void StatusCallback(plat::http::HINTERNET handle, plat::http::DWORD_PTR context,
                             plat::http::DWORD status, void* information, plat::http::DWORD length);

  BOGSD_COUNTED(Http)

 private:
  bool open_and_send(const char* verb, plat::http::DWORD extraFlags);
  void on_complete(plat::http::DWORD error);
  void write(const void* data, uint32_t length);

  plat::http::HINTERNET session_;
  Ref<WebUrl> url_;
  std::atomic<uint32_t> flags_{0};
  std::atomic<int32_t> state_{0};
  plat::http::HINTERNET connection_ = nullptr;
  plat::http::HINTERNET request_ = nullptr;
  std::atomic<int32_t> result_{kPending};
  plat::http::DWORD bytesWritten_ = 0;
  uint32_t dataBytesWritten_ = 0;
  String requestHeader_;
  std::atomic<uint32_t> statusCode_{0};
  mutable std::mutex redirectMutex_;
  String redirectUrl_;
};

bool WebClientInitialize();
void WebClientFinalize();
// Form POST of a NUL-terminated body (copied; empty allowed, null not).
Ref<Http> WebClientRequest(const char* url, const char* body);
Ref<Http> WebClientRequest(const char* url, const MultipartBody* body);
Ref<Http> WebClientRequest(const char* url);
void WebClientUpdate();

// A URL as a log may show it: scheme, host and path; a query becomes "…".
String LoggableUrl(const char* url);

}  // namespace bogsd::network
