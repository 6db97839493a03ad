#include "net/network/web_client.h"

#include <cstring>
#include <string_view>

#include "net/fixed_list.h"

namespace bogsd::network {
namespace {

using namespace plat::http;

constexpr char kAgent[] = "BOGSD Web Client 1.0";

struct ClientState {
  HINTERNET session = nullptr;
  Ref<CriticalSection> lock;
  FixedList<Ref<Http>, Http::kTableCapacity> requests;
};

ClientState& Client() {
  static ClientState state;
  return state;
}

// Logs a failed system call with its code and the system's text.
void LogCallError(const char* where, const char* format) {
  const DWORD error = GetLastError();
  Log(where, format, error);
  LogSystemError(error);
}

enum class InfoKind { None, Text, Bytes, Handle, Completion, Redirect, State, Hidden };

struct StatusRow {
  DWORD status;
  const char* text;  // the rest of the line after "Handle %p "
  InfoKind info;
};

constexpr StatusRow kStatusRows[] = {
    {INTERNET_STATUS_RESOLVING_NAME, "INTERNET_STATUS_RESOLVING_NAME : %s\n", InfoKind::Text},
    {INTERNET_STATUS_NAME_RESOLVED, "INTERNET_STATUS_NAME_RESOLVED : %s\n", InfoKind::Text},
    {INTERNET_STATUS_CONNECTING_TO_SERVER, "INTERNET_STATUS_CONNECTING_TO_SERVER: %s\n",
     InfoKind::Text},
    {INTERNET_STATUS_CONNECTED_TO_SERVER, "INTERNET_STATUS_CONNECTED_TO_SERVER: %s\n",
     InfoKind::Text},
    {INTERNET_STATUS_SENDING_REQUEST, "INTERNET_STATUS_SENDING_REQUEST\n", InfoKind::None},
    {INTERNET_STATUS_REQUEST_SENT, "INTERNET_STATUS_REQUEST_SENT Request Sent (%u Bytes)\n",
     InfoKind::Bytes},
    {INTERNET_STATUS_RECEIVING_RESPONSE, "INTERNET_STATUS_RECEIVING_RESPONSE\n", InfoKind::None},
    {INTERNET_STATUS_RESPONSE_RECEIVED,
     "INTERNET_STATUS_RESPONSE_RECEIVED Response Received (%u Bytes)\n", InfoKind::Bytes},
    {INTERNET_STATUS_CTL_RESPONSE_RECEIVED, "INTERNET_STATUS_CTL_RESPONSE_RECEIVED\n",
     InfoKind::None},
    {INTERNET_STATUS_PREFETCH, "INTERNET_STATUS_PREFETCH\n", InfoKind::None},
    {INTERNET_STATUS_CLOSING_CONNECTION, "INTERNET_STATUS_CLOSING_CONNECTION\n", InfoKind::None},
    {INTERNET_STATUS_CONNECTION_CLOSED, "INTERNET_STATUS_CONNECTION_CLOSED\n", InfoKind::None},
    {INTERNET_STATUS_HANDLE_CREATED, "INTERNET_STATUS_HANDLE_CREATED  %p\n", InfoKind::Handle},
    {INTERNET_STATUS_HANDLE_CLOSING, "INTERNET_STATUS_HANDLE_CLOSING\n", InfoKind::None},
    {INTERNET_STATUS_DETECTING_PROXY, "INTERNET_STATUS_DETECTING_PROXY\n", InfoKind::None},
    {INTERNET_STATUS_REQUEST_COMPLETE, "INTERNET_STATUS_REQUEST_COMPLETE %p error: %u\n",
     InfoKind::Completion},
    {INTERNET_STATUS_REDIRECT, "INTERNET_STATUS_REDIRECT %s\n", InfoKind::Redirect},
    {INTERNET_STATUS_INTERMEDIATE_RESPONSE, "INTERNET_STATUS_INTERMEDIATE_RESPONSE\n",
     InfoKind::None},
    {INTERNET_STATUS_STATE_CHANGE, "INTERNET_STATUS_STATE_CHANGE : %s\n", InfoKind::State},
    // Cookie and privacy texts carry values: the line shows that one came, not what.
    {INTERNET_STATUS_COOKIE_SENT, "INTERNET_STATUS_COOKIE_SENT %s\n", InfoKind::Hidden},
    {INTERNET_STATUS_COOKIE_RECEIVED, "INTERNET_STATUS_COOKIE_RECEIVED %u\n", InfoKind::Bytes},
    {INTERNET_STATUS_PRIVACY_IMPACTED, "INTERNET_STATUS_PRIVACY_IMPACTED\n", InfoKind::None},
    {INTERNET_STATUS_P3P_HEADER, "INTERNET_STATUS_P3P_HEADER %s\n", InfoKind::Hidden},
    {INTERNET_STATUS_P3P_POLICYREF, "INTERNET_STATUS_P3P_POLICYREF\n", InfoKind::None},
    {INTERNET_STATUS_COOKIE_HISTORY, "INTERNET_STATUS_COOKIE_HISTORY\n", InfoKind::None},
};

struct StateName {
  DWORD state;
  const char* name;
};
constexpr StateName kStateNames[] = {
    {INTERNET_STATE_CONNECTED, "INTERNET_STATE_CONNECTED"},
    {INTERNET_STATE_DISCONNECTED, "INTERNET_STATE_DISCONNECTED"},
    {INTERNET_STATE_DISCONNECTED_BY_USER, "INTERNET_STATE_DISCONNECTED_BY_USER"},
    {INTERNET_STATE_IDLE, "INTERNET_STATE_IDLE"},
    {INTERNET_STATE_BUSY, "INTERNET_STATE_BUSY"},
    {INTERNET_STATUS_USER_INPUT_REQUIRED, "INTERNET_STATUS_USER_INPUT_REQUIRED"},
};

void LogStatus(HINTERNET handle, const StatusRow& row, void* information) {
  constexpr const char* kWhere = "status_callback";
  char line[512];
  const auto text = [&]() -> const char* {
    return information != nullptr ? static_cast<const char*>(information) : "";
  };
  switch (row.info) {
    case InfoKind::None:
      std::snprintf(line, sizeof line, "%s", row.text);
      break;
    case InfoKind::Text:
      std::snprintf(line, sizeof line, row.text, text());
      break;
    case InfoKind::Hidden:
      std::snprintf(line, sizeof line, row.text, "\xE2\x80\xA6");
      break;
    case InfoKind::Redirect:
      std::snprintf(line, sizeof line, row.text, LoggableUrl(text()).c_str());
      break;
    case InfoKind::Bytes:
      std::snprintf(line, sizeof line, row.text,
                    information != nullptr ? *static_cast<const DWORD*>(information) : 0u);
      break;
    case InfoKind::Handle:
      std::snprintf(line, sizeof line, row.text,
                    information != nullptr ? *static_cast<void* const*>(information) : nullptr);
      break;
    case InfoKind::Completion: {
      const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(information);
      std::snprintf(line, sizeof line, row.text,
                    result != nullptr ? reinterpret_cast<void*>(result->dwResult) : nullptr,
                    result != nullptr ? result->dwError : 0u);
      break;
    }
    case InfoKind::State: {
      const DWORD state = information != nullptr ? *static_cast<const DWORD*>(information) : 0;
      const char* name = "";
      for (const StateName& entry : kStateNames)
        if (entry.state == state) name = entry.name;
      std::snprintf(line, sizeof line, row.text, name);
      break;
    }
  }
  Log(kWhere, "Handle %p %s", static_cast<void*>(handle), line);
}

}  // namespace

String LoggableUrl(const char* url) {
  std::string_view text(url);
  const size_t cut = text.find_first_of("?#");
  String shown(text.substr(0, cut).data(), text.substr(0, cut).size());
  if (cut != std::string_view::npos) shown += "?\xE2\x80\xA6";
  return shown;
}

Http::Http(HINTERNET session, Ref<WebUrl> url) : session_(session), url_(std::move(url)) {}

Http::~Http() { close_handles(); }

String Http::redirect_url() const {
  std::lock_guard lock(redirectMutex_);
  return redirectUrl_;
}

bool Http::connect() {
  constexpr const char* kWhere = "bogsd::network::Http::connect";
  if (connection_ != nullptr) {
    Log(kWhere, "Error: Alread connected.\n");
    return false;
  }
  result_ = kPending;
  flags_ = 0;
  const INTERNET_PORT port =
      url_->is_https() ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  connection_ = InternetConnectA(session_, url_->host(), port, nullptr, nullptr,
                                 INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(this));
  if (connection_ == nullptr) {
    LogCallError(kWhere, "InternetConnect Error: %u\n");
    return false;
  }
  state_ = 1;
  return true;
}

bool Http::open_and_send(const char* verb, DWORD extraFlags) {
  constexpr const char* kWhere = "bogsd::network::Http::request";
  if (request_ != nullptr) {
    Log(kWhere, "Error: Alread request.\n");
    return false;
  }
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | extraFlags;
  if (url_->is_https()) flags |= INTERNET_FLAG_SECURE;
  request_ = HttpOpenRequestA(connection_, verb, url_->target(), nullptr, nullptr, nullptr, flags,
                              reinterpret_cast<DWORD_PTR>(this));
  if (request_ == nullptr) {
    LogCallError(kWhere, "HttpOpenRequest Error: %u\n");
    return false;
  }
  return true;
}

bool Http::request_get() {
  if (!open_and_send("GET", 0)) return false;
  statusCode_ = 0;
  if (HttpSendRequestA(request_, nullptr, 0, nullptr, 0) || GetLastError() == ERROR_IO_PENDING) {
    state_ = 3;
    return true;
  }
  LogCallError("bogsd::network::Http::request_get", "HttpSendRequest Error: %u\n");
  return false;
}

bool Http::request_post() {
  if (!open_and_send("POST", INTERNET_FLAG_KEEP_CONNECTION)) return false;
  static constexpr char kFormHeader[] = "Content-Type: application/x-www-form-urlencoded";
  const char* body = url_->body();
  if (HttpSendRequestA(request_, kFormHeader, sizeof kFormHeader - 1, body,
                       body != nullptr ? static_cast<DWORD>(std::strlen(body)) : 0) ||
      GetLastError() == ERROR_IO_PENDING) {
    state_ = 3;
    return true;
  }
  LogCallError("bogsd::network::Http::request_post", "HttpSendRequest Error: %u\n");
  return false;
}

bool Http::request_multipart_post(const char* boundary) {
  if (!open_and_send("POST", INTERNET_FLAG_KEEP_CONNECTION)) return false;
  requestHeader_ = String("Content-Type: multipart/form-data; boundary=") + boundary;
  INTERNET_BUFFERSA buffers{};
  buffers.dwStructSize = sizeof buffers;
  buffers.lpcszHeader = requestHeader_.c_str();
  buffers.dwHeadersLength = static_cast<DWORD>(requestHeader_.size());
  buffers.dwBufferTotal =
      static_cast<DWORD>(std::strlen(url_->multipart_head) + std::strlen(url_->multipart_tail) +
                         url_->multipart_total);
  if (HttpSendRequestExA(request_, &buffers, nullptr, 0, reinterpret_cast<DWORD_PTR>(this)) ||
      GetLastError() == ERROR_IO_PENDING) {
    dataBytesWritten_ = 0;
    state_ = 5;
    return true;
  }
  LogCallError("bogsd::network::Http::request_multipart_post", "HttpSendRequestEx Error: %u\n");
  return false;
}

void Http::write(const void* data, uint32_t length) {
  bytesWritten_ = 0;
  if (!InternetWriteFile(request_, data, length, &bytesWritten_)) {
    LogCallError("bogsd::network::Http::update", "InternetWriteFile Error: %u\n");
  }
}

void Http::update() {
  const auto has = [this](uint32_t bits) { return (flags_.load() & bits) == bits; };
  const auto clear = [this](uint32_t bits) { flags_.fetch_and(~bits); };
  switch (state_.load()) {
    case 1:
      if (has(kConnected)) state_ = 2;
      break;
    case 3:
      if (has(kRequestSent)) state_ = 4;
      break;
    case 5:
      if (has(kRequestSent | kRequestComplete)) {
        clear(kRequestSent | kRequestComplete);
        state_ = 6;
      }
      break;
    case 6:
      write(url_->multipart_head, static_cast<uint32_t>(std::strlen(url_->multipart_head)));
      state_ = 7;
      break;
    case 7:
      if (has(kRequestSent) && bytesWritten_ >= std::strlen(url_->multipart_head)) {
        clear(kRequestSent);
        state_ = 8;
      }
      break;
    case 8:
      if (url_->chunk_length == 0) {
        state_ = 11;
      } else {
        write(url_->chunk, url_->chunk_length);
        state_ = 9;
      }
      break;
    case 9:
      if (has(kRequestSent) && bytesWritten_ >= url_->chunk_length) {
        dataBytesWritten_ += bytesWritten_;
        clear(kRequestSent);
        state_ = dataBytesWritten_ < url_->multipart_total ? 10 : 11;
      }
      break;
    case 11:
      write(url_->multipart_tail, static_cast<uint32_t>(std::strlen(url_->multipart_tail)));
      state_ = 12;
      break;
    case 12:
      if (has(kRequestSent)) {
        clear(kRequestSent);
        state_ = 13;
      }
      break;
    case 13:
      state_ = 14;
      break;
    case 14:
      if (!HttpEndRequestA(request_, nullptr, 0, 0)) {
        LogCallError("bogsd::network::Http::update", "HttpEndRequest Error: %u\n");
      }
      state_ = 0;
      break;
    default:
      break;
  }
}

bool Http::query_status_code() {
  constexpr const char* kWhere = "bogsd::network::Http::query_status_code";
  if (request_ == nullptr) {
    Log(kWhere, "Error: no request.\n");
    return false;
  }
  DWORD code = 0;
  DWORD size = sizeof code;
  if (!HttpQueryInfoA(request_, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size,
                      nullptr)) {
    LogCallError(kWhere, "HttpQueryInfo Error: %u\n");
    return false;
  }
  statusCode_ = code;
  flags_.fetch_or(kStatusCodeRead);
  return true;
}

uint32_t Http::received_data(void* buffer, uint32_t size) {
  constexpr const char* kWhere = "bogsd::network::Http::received_data";
  if (request_ == nullptr) {
    Log(kWhere, "Error: no request.\n");
    return 0;
  }
  DWORD read = 0;
  if (InternetReadFile(request_, buffer, size, &read)) return read;
  const DWORD error = GetLastError();
  Log(kWhere, "InternetReadFile Error: %u  %u\n", error, read);
  LogSystemError(error);
  return 0;
}

void Http::resume() {
  int32_t waiting = 10;
  state_.compare_exchange_strong(waiting, 8);
}

void Http::close_handles() {
  if (request_ != nullptr) InternetCloseHandle(request_);
  request_ = nullptr;
  if (connection_ != nullptr) InternetCloseHandle(connection_);
  connection_ = nullptr;
}

void Http::on_complete(DWORD error) {
  if ((flags_.load() & kConnected) != 0) {
    if ((flags_.load() & (kStatusCodeRead | kResponseReceived)) == kResponseReceived) {
      query_status_code();
      result_ = kCompleted;
    }
    if (error != 0) result_ = kFailedConnected;
  } else if (error != 0) {
    result_ = kFailedUnconnected;
  } else {
    query_status_code();
    result_ = kCompleted;
  }
  flags_.fetch_or(kRequestComplete);
}

void Http::StatusCallback(HINTERNET handle, DWORD_PTR context, DWORD status, void* information,
                          DWORD) {
  if (handle == nullptr) return;
  auto* http = reinterpret_cast<Http*>(context);
  for (const StatusRow& row : kStatusRows)
    if (row.status == status) LogStatus(handle, row, information);
  // A closing handle's request is held by whoever closes it (possibly its destructor).
  if (status == INTERNET_STATUS_HANDLE_CLOSING || http == nullptr) return;
  Ref<Http> held(http);
  switch (status) {
    case INTERNET_STATUS_CONNECTED_TO_SERVER:
      http->flags_.fetch_or(kConnected);
      break;
    case INTERNET_STATUS_CONNECTION_CLOSED:
      http->flags_.fetch_and(~uint32_t{kConnected});
      break;
    case INTERNET_STATUS_REQUEST_SENT:
      http->flags_.fetch_or(kRequestSent);
      break;
    case INTERNET_STATUS_RESPONSE_RECEIVED:
      http->flags_.fetch_or(kResponseReceived);
      break;
    case INTERNET_STATUS_REDIRECT: {
      std::lock_guard lock(http->redirectMutex_);
      http->redirectUrl_ = information != nullptr ? static_cast<const char*>(information) : "";
      http->flags_.fetch_or(kRedirected);
      break;
    }
    case INTERNET_STATUS_REQUEST_COMPLETE:
      http->on_complete(information != nullptr
                            ? static_cast<const INTERNET_ASYNC_RESULT*>(information)->dwError
                            : 0);
      break;
    default:
      break;
  }
}

bool WebClientInitialize() {
  constexpr const char* kWhere = "bogsd::network::WebClientInitialize";
  ClientState& client = Client();
  if (InternetAttemptConnect(0) != 0) {
    Log(kWhere, "InternetAttemptConnect Error\n");
    return false;
  }
  if (client.session != nullptr) {
    Log(kWhere, "Already initialize Error\n");
    return false;
  }
  client.session =
      InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
  if (client.session == nullptr) {
    LogCallError(kWhere, "InternetOpen Error: %u\n");
    return false;
  }
  if (InternetSetStatusCallback(client.session, &Http::StatusCallback) ==
      INVALID_INTERNET_STATUS_CALLBACK) {
    LogCallError(kWhere, "InternetSetStatusCallback Error: %u\n");
    return false;
  }
  if (!InternetSetOptionA(client.session, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0)) {
    LogCallError(kWhere, "InternetSetOption Error: %u\n");
    return false;
  }
  client.lock = CriticalSection::Create();
  return true;
}

void WebClientFinalize() {
  ClientState& client = Client();
  if (client.lock != nullptr) {
    client.lock->enter();
    for (int i = 0; i < client.requests.size(); ++i) {
      client.requests[i]->close_handles();
      client.requests[i].reset();
    }
    client.requests.remove(nullptr);
    client.lock->leave();
  }
  if (client.session != nullptr) {
    InternetSetStatusCallback(client.session, nullptr);
    if (!InternetCloseHandle(client.session)) {
      Log("bogsd::network::WebClientFinalize", "InternetCloseHandle Error: %u\n", GetLastError());
    }
    client.session = nullptr;
  }
  client.lock.reset();
}

namespace {

enum class RequestForm { Get, Form, Multipart };

Ref<Http> StartRequest(const char* url, RequestForm form, const char* body,
                       const MultipartBody* multipart) {
  constexpr const char* kWhere = "bogsd::network::WebClientRequest";
  ClientState& client = Client();
  if (client.session == nullptr) {
    Log(kWhere, "Not initialize Error\n");
    return nullptr;
  }
  Ref<WebUrl> target = Adopt(New<WebUrl>(url));
  if (target == nullptr) return nullptr;
  Ref<Http> http = Adopt(New<Http>(client.session, target));
  if (http == nullptr) return nullptr;
  {
    // A full table never advances a request: refuse it before anything is sent.
    client.lock->enter();
    const bool full = client.requests.size() == Http::kTableCapacity;
    client.lock->leave();
    if (full) {
      Log(kWhere, "Error: request table is full.\n");
      return nullptr;
    }
  }
  if (form == RequestForm::Form) target->set_body(body);
  if (form == RequestForm::Multipart) {
    target->multipart_head = multipart->head;
    target->multipart_tail = multipart->tail;
    target->multipart_total = multipart->data_total;
    target->chunk = multipart->chunk;
    target->chunk_length = multipart->chunk_length;
  }
  if (!http->connect()) return nullptr;
  const bool sent = form == RequestForm::Get    ? http->request_get()
                    : form == RequestForm::Form ? http->request_post()
                                                : http->request_multipart_post(multipart->boundary);
  if (!sent) return nullptr;
  client.lock->enter();
  const bool added = client.requests.push_back(http);
  client.lock->leave();
  if (!added) {
    Log(kWhere, "Error: request table is full.\n");
    return nullptr;
  }
  return http;
}

}  // namespace

Ref<Http> WebClientRequest(const char* url, const char* body) {
  if (body == nullptr) return nullptr;
  return StartRequest(url, RequestForm::Form, body, nullptr);
}

Ref<Http> WebClientRequest(const char* url, const MultipartBody* body) {
  if (body == nullptr) return nullptr;
  return StartRequest(url, RequestForm::Multipart, nullptr, body);
}

Ref<Http> WebClientRequest(const char* url) {
  return StartRequest(url, RequestForm::Get, nullptr, nullptr);
}

void WebClientUpdate() {
  ClientState& client = Client();
  if (client.lock == nullptr) return;
  client.lock->enter();
  for (int i = 0; i < client.requests.size(); ++i) {
    Ref<Http>& entry = client.requests[i];
    if (entry == nullptr) continue;
    entry->update();
    if (entry->ref_count() == 1) {
      Log("bogsd::network::WebClientUpdate", "Release Http instance.\n");
      entry->close_handles();
      entry.reset();
    }
  }
  if (client.requests.size() > 0) client.requests.remove(nullptr);
  client.lock->leave();
}

}  // namespace bogsd::network
