// The client's sessions, connections and requests on libcurl's multi interface. Every curl
// call of a session runs on the session's worker; the callers' threads post commands to it
// and wake it. Notifications are gathered under the session's lock while curl runs and
// delivered afterwards without it, so a callback may call back into the client.
#include "platform/http/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/last_error.h"
#include "platform/protect/protect.h"

namespace plat::http {

// Tells which struct stands behind an InternetHandle, so that As can check a handle before it
// casts and InternetCloseHandle can pick the right teardown.
enum class HandleKind { Session, Connection, Request };

struct Session;

struct InternetHandle {
  explicit InternetHandle(HandleKind k) : kind(k) {}
  // InternetCloseHandle deletes through this base type, so the destructor must be virtual: without
  // it a Request would skip its wiping and a Session its members.
  virtual ~InternetHandle() = default;
  const HandleKind kind;
  DWORD_PTR context = 0;
};

namespace {

// One per thread, so that a caller can ask for the error after its own call; an error set on the
// worker inside a callback does not overwrite it.
thread_local DWORD tLastError = 0;

std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}
TransportSettings& Settings() {
  static TransportSettings settings;
  return settings;
}

}  // namespace

// One notification waiting for delivery.
struct Notice {
  // Not owned. The handle is read at delivery, after the lock is gone, so CloseRequest takes a
  // request's waiting notices out before the request is deleted.
  InternetHandle* handle = nullptr;
  DWORD status = 0;
  DWORD value = 0;   // REQUEST_SENT and RESPONSE_RECEIVED byte counts, a completion's error
  std::string text;  // the address or the redirect URL
};

struct Connection;

struct Request final : InternetHandle {
  Request() : InternetHandle(HandleKind::Request) {}
  // Bodies, answers and redirect targets carry passwords, codes and tokens.
  ~Request() override {
    for (std::string* text : {&formBody, &upload, &response, &location, &target})
      plat::protect::Wipe(text->data(), text->size());
  }
  Session* session = nullptr;
  std::string baseUrl;  // scheme, host and port
  std::string verb;
  std::string target;  // encoded
  CURL* easy = nullptr;
  // Curl keeps the pointer to this list and not a copy, so CloseRequest frees it after the easy
  // handle is cleaned up.
  curl_slist* headers = nullptr;
  curl_slist* routes = nullptr;  // CURLOPT_CONNECT_TO keeps the list: it lives here
  TransportSettings settings;    // as they were when the request started
  bool started = false;
  bool streamed = false;
  std::string formBody;
  // Streamed bodies (under the session lock).
  std::string upload;
  // How far curl has read into upload; when it reaches the end, upload is emptied and this returns
  // to zero. uploadQueued counts the bytes accepted over the whole request and must not pass
  // announced, the body length already given to curl.
  size_t uploadTaken = 0;
  size_t uploadQueued = 0;
  size_t announced = 0;
  size_t sentSinceNotice = 0;
  bool headersOut = false;
  bool paused = false;
  bool ended = false;
  // The response (under the session lock).
  std::string response;
  size_t readOffset = 0;
  bool done = false;
  bool completionHeld = false;
  DWORD doneError = 0;
  DWORD statusCode = 0;
  bool statusKnown = false;
  bool tooLarge = false;
  int hops = 0;
  std::string location;
};

struct Connection final : InternetHandle {
  Connection() : InternetHandle(HandleKind::Connection) {}
  Session* session = nullptr;
  std::string host;
  INTERNET_PORT port = 0;
};

struct Session final : InternetHandle {
  Session() : InternetHandle(HandleKind::Session) {}
  std::string agent;
  std::atomic<INTERNET_STATUS_CALLBACK> callback{nullptr};
  CURLM* multi = nullptr;
  CURLSH* share = nullptr;
  CURL* cookies = nullptr;  // an idle handle on the share, for cookie commands
  std::thread worker;
  std::thread::id workerId;
  std::mutex mutex;
  std::vector<std::function<void()>> commands;
  std::vector<Notice> notices;
  std::vector<Request*> active;
  bool stopping = false;

  // Runs fn on the worker and waits for it (at once when already there).
  void RunOnWorker(const std::function<void()>& fn) {
    // A callback runs on the worker and may call in here; posting and waiting would then make the
    // worker wait for itself forever.
    if (std::this_thread::get_id() == workerId) {
      fn();
      return;
    }
    std::promise<void> finished;
    std::future<void> waited = finished.get_future();
    // The lambda refers to fn and the promise on this stack, so the call must not return before
    // the worker has run it.
    Post([&] {
      fn();
      finished.set_value();
    });
    waited.wait();
  }
  // Commands run from Loop in the order they were posted. The wakeup ends curl_multi_poll early;
  // without it a command could wait out the poll's 50 ms. It is a multi call that curl allows from
  // another thread.
  void Post(std::function<void()> fn) {
    {
      std::lock_guard lock(mutex);
      commands.push_back(std::move(fn));
    }
    curl_multi_wakeup(multi);
  }
  // Session lock held.
  void Notify(InternetHandle* handle, DWORD status, DWORD value = 0, std::string text = {}) {
    notices.push_back({handle, status, value, std::move(text)});
  }
  void Deliver(const Notice& notice) {
    // Loaded once, so a callback reset to null between the test and the call cannot turn this into
    // a call through null.
    const INTERNET_STATUS_CALLBACK cb = callback.load();
    if (cb == nullptr) return;
    switch (notice.status) {
      case INTERNET_STATUS_REQUEST_COMPLETE: {
        INTERNET_ASYNC_RESULT result{notice.value == 0 ? 1u : 0u, notice.value};
        cb(notice.handle, notice.handle->context, notice.status, &result, sizeof result);
        break;
      }
      case INTERNET_STATUS_REQUEST_SENT:
      case INTERNET_STATUS_RESPONSE_RECEIVED: {
        DWORD bytes = notice.value;
        cb(notice.handle, notice.handle->context, notice.status, &bytes, sizeof bytes);
        break;
      }
      default: {
        // The callback gets a mutable pointer, so it works on a copy. The length counts the ending
        // zero: a 9-character address is reported as 10, and a notice without text as 1.
        std::string text = notice.text;
        cb(notice.handle, notice.handle->context, notice.status, text.data(),
           static_cast<DWORD>(text.size() + 1));
        break;
      }
    }
  }
  void Loop();
  void Finish(Request* request, CURLcode code);
};

namespace {

template <typename T>
T* As(HINTERNET handle, HandleKind kind) {
  // Null for a null handle or one of another kind, so callers make one test for both. It reads
  // handle->kind, so a handle already closed must not come here.
  return handle != nullptr && handle->kind == kind ? static_cast<T*>(handle) : nullptr;
}

// Percent-encodes space, control and non-ASCII bytes; everything else is sent as given.
std::string EncodeTarget(const char* target) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char* p = target; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    // The percent sign is not touched, so a target that is already encoded is not encoded twice. A
    // space becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += *p;
    }
  }
  if (out.empty() || out[0] != '/') out.insert(out.begin(), '/');
  return out;
}

// Splits CR LF separated header lines; false when a line holds a lone CR or LF.
bool ParseHeaders(const char* text, DWORD length, curl_slist** list) {
  if (text == nullptr) return true;
  const std::string all(text, length == static_cast<DWORD>(-1) ? std::strlen(text) : length);
  size_t start = 0;
  while (start < all.size()) {
    // The last line needs no CR LF. For "A: 1", CR LF, "B: 2" the ends are 4 and 10, and start
    // goes to 6 and then 12, past the size, which ends the loop.
    size_t end = all.find("\r\n", start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    // The line would go out as it is, and a server could read a lone CR or LF inside it as the
    // start of another header.
    if (line.find_first_of("\r\n") != std::string::npos) return false;
    if (!line.empty()) *list = curl_slist_append(*list, line.c_str());
    start = end + 2;
  }
  return true;
}

struct CurlErrorRow {
  CURLcode code;
  DWORD error;
};
// Scanned from the top by ErrorFromCurl; a failure without a row becomes
// ERROR_INTERNET_INTERNAL_ERROR. CURLE_WRITE_ERROR maps to a memory error because OnResponseBytes
// brings it about by refusing bytes over the limit.
constexpr CurlErrorRow kCurlErrors[] = {
    {CURLE_OPERATION_TIMEDOUT, ERROR_INTERNET_TIMEOUT},
    {CURLE_COULDNT_RESOLVE_HOST, ERROR_INTERNET_NAME_NOT_RESOLVED},
    {CURLE_COULDNT_CONNECT, ERROR_INTERNET_CANNOT_CONNECT},
    {CURLE_PEER_FAILED_VERIFICATION, ERROR_INTERNET_SECURE_FAILURE},
    {CURLE_SSL_CONNECT_ERROR, ERROR_INTERNET_SECURE_FAILURE},
    {CURLE_SSL_CACERT_BADFILE, ERROR_INTERNET_SECURE_FAILURE},
    {CURLE_RECV_ERROR, ERROR_INTERNET_CONNECTION_RESET},
    {CURLE_SEND_ERROR, ERROR_INTERNET_CONNECTION_RESET},
    {CURLE_GOT_NOTHING, ERROR_INTERNET_CONNECTION_ABORTED},
    {CURLE_PARTIAL_FILE, ERROR_INTERNET_CONNECTION_ABORTED},
    {CURLE_WEIRD_SERVER_REPLY, ERROR_HTTP_INVALID_SERVER_RESPONSE},
    {CURLE_WRITE_ERROR, ERROR_NOT_ENOUGH_MEMORY},
    {CURLE_FILESIZE_EXCEEDED, ERROR_NOT_ENOUGH_MEMORY},
};

DWORD ErrorFromCurl(CURLcode code) {
  if (code == CURLE_OK) return 0;
  for (const CurlErrorRow& row : kCurlErrors)
    if (row.code == code) return row.error;
  return ERROR_INTERNET_INTERNAL_ERROR;
}

// Curl calls this when the connection stands and the request is about to go out, and again for a
// followed redirect. The connected notice is kept to the first hop. A streamed body is not counted
// here, as OnUploadBytes reports its bytes when they are taken.
int OnPrerequest(void* data, char* conn_primary_ip, char*, int, int) {
  auto* request = static_cast<Request*>(data);
  std::lock_guard lock(request->session->mutex);
  if (request->hops == 0) {
    request->session->Notify(request, INTERNET_STATUS_CONNECTED_TO_SERVER, 0, conn_primary_ip);
  }
  request->session->Notify(request, INTERNET_STATUS_SENDING_REQUEST);
  if (!request->streamed) {
    request->session->Notify(request, INTERNET_STATUS_REQUEST_SENT,
                             static_cast<DWORD>(request->formBody.size()));
  }
  return CURL_PREREQFUNC_OK;
}

size_t OnResponseBytes(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const size_t bytes = size * count;
  std::lock_guard lock(request->session->mutex);
  // Returning fewer bytes than given makes curl end the transfer with CURLE_WRITE_ERROR; tooLarge
  // tells Finish the reason. The sum is tested before the append, so the body never grows over the
  // limit.
  if (request->response.size() + bytes > kMaxResponseBytes) {
    request->tooLarge = true;
    return 0;
  }
  request->response.append(data, bytes);
  return bytes;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const size_t bytes = size * count;
  std::lock_guard lock(request->session->mutex);
  // Curl passes header lines one at a time, and a status line is known by its HTTP/ prefix. The
  // full count is returned for other lines too, since a smaller one would abort the transfer.
  if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
    request->session->Notify(request, INTERNET_STATUS_RECEIVING_RESPONSE);
  }
  return bytes;
}

// Hands curl the body that InternetWriteFile queues. The first call also sends the completion that
// tells the caller to begin writing; the final completion comes from Finish or HttpEndRequestA.
size_t OnUploadBytes(char* buffer, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  Session* session = request->session;
  std::lock_guard lock(session->mutex);
  if (!request->headersOut) {
    // The transfer asks for the body once the headers are on their way.
    request->headersOut = true;
    session->Notify(request, INTERNET_STATUS_REQUEST_SENT, 0);
    session->Notify(request, INTERNET_STATUS_REQUEST_COMPLETE, 0);
  }
  const size_t available = request->upload.size() - request->uploadTaken;
  // Returning 0 would tell curl that the body is over, so an empty queue pauses instead.
  // InternetWriteFile sees the flag and posts the resume.
  if (available == 0) {
    request->paused = true;
    return CURL_READFUNC_PAUSE;
  }
  const size_t taken = std::min(available, size * count);
  std::memcpy(buffer, request->upload.data() + request->uploadTaken, taken);
  request->uploadTaken += taken;
  request->sentSinceNotice += taken;
  // One notice for a batch instead of one per call: 40000 queued bytes read through a 16384-byte
  // buffer go as 16384, 16384 and 7232, and the last call reports 40000.
  if (request->uploadTaken == request->upload.size()) {
    session->Notify(request, INTERNET_STATUS_REQUEST_SENT,
                    static_cast<DWORD>(request->sentSinceNotice));
    request->sentSinceNotice = 0;
    request->upload.clear();
    request->uploadTaken = 0;
  }
  return taken;
}

void ApplyTransfer(Request* request, const std::string& url) {
  CURL* easy = request->easy;
  const TransportSettings& settings = request->settings;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which do not suit a program with several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request->session->agent.c_str());
  curl_easy_setopt(easy, CURLOPT_SHARE, request->session->share);
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnPrerequest);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, request);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnResponseBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, request);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, request);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers);
  // Lets Loop find the request again from the easy handle of a finished transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request);
}

// Starts the first transfer of a request; on the worker.
void StartTransfer(Request* request) {
  request->easy = curl_easy_init();
  ApplyTransfer(request, request->baseUrl + request->target);
  CURL* easy = request->easy;
  if (request->routes != nullptr) curl_easy_setopt(easy, CURLOPT_CONNECT_TO, request->routes);
  if (request->streamed) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->announced));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &OnUploadBytes);
    curl_easy_setopt(easy, CURLOPT_READDATA, request);
  } else if (request->verb == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->formBody.size()));
    // Curl does not copy this buffer, so formBody must stay unchanged while the transfer runs. The
    // size set before it lets the body hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->formBody.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (request->verb != "GET")
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request->verb.c_str());
  }
  curl_multi_add_handle(request->session->multi, easy);
  request->session->active.push_back(request);
}

bool IsHttps(const std::string& url) {
  return url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
}

}  // namespace

// A transfer ended: follows an HTTPS redirect, or completes the request. On the worker.
void Session::Finish(Request* request, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
  char* location = nullptr;
  // Curl is not told to follow redirects itself, so it reports here the absolute address it would
  // have gone to. The text belongs to the easy handle and is copied before that is used again.
  if (code == CURLE_OK) curl_easy_getinfo(request->easy, CURLINFO_REDIRECT_URL, &location);
  std::lock_guard lock(mutex);
  if (code == CURLE_OK && location != nullptr && status >= 300 && status < 400) {
    request->location = location;
    Notify(request, INTERNET_STATUS_REDIRECT, 0, request->location);
    // OnUploadBytes drops bytes once curl has taken them, so a streamed body cannot be sent twice.
    // After 301, 302 or 303 a POST goes on as a GET and needs no body; 307 or 308 would need it,
    // so there the redirect itself becomes the answer.
    const bool rewindable = !request->streamed || status == 301 || status == 302 || status == 303;
    if (IsHttps(request->location) && request->hops < kMaxRedirects && rewindable) {
      ++request->hops;
      // Drops the redirect page's body, so the reader gets the last answer alone.
      request->response.clear();
      curl_multi_remove_handle(multi, request->easy);
      curl_easy_setopt(request->easy, CURLOPT_URL, request->location.c_str());
      if (request->verb == "POST" && (status == 301 || status == 302 || status == 303)) {
        curl_easy_setopt(request->easy, CURLOPT_HTTPGET, 1L);
      }
      curl_multi_add_handle(multi, request->easy);
      return;
    }
  }
  std::erase(active, request);
  request->done = true;
  request->doneError = request->tooLarge ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromCurl(code);
  request->statusCode = static_cast<DWORD>(status);
  request->statusKnown = code == CURLE_OK && status != 0;
  if (request->statusKnown) {
    Notify(request, INTERNET_STATUS_RESPONSE_RECEIVED,
           static_cast<DWORD>(request->response.size()));
  }
  // A streamed request completes after its end; until then a successful completion waits.
  // A failed one comes at once: the writes it waits for may never be taken.
  if (request->streamed && !request->ended && request->doneError == 0) {
    request->completionHeld = true;
  } else {
    Notify(request, INTERNET_STATUS_REQUEST_COMPLETE, request->doneError);
  }
}

// The worker's cycle: run the commands, let curl move its transfers, finish those that ended,
// deliver the notices, then sleep until there is traffic, a wakeup or 50 ms have gone. Callbacks
// run on this thread, so a slow one holds up the session's other transfers.
void Session::Loop() {
  for (;;) {
    std::vector<std::function<void()>> pending;
    {
      std::lock_guard lock(mutex);
      // Swapped out under the lock and run without it, since commands such as the one in
      // CloseRequest take the same mutex.
      pending.swap(commands);
      // Stopping waits for an empty list, so commands posted before the stop still run.
      if (stopping && pending.empty()) return;
    }
    for (auto& fn : pending) fn();
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Request* request = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
      // The result is passed by value: Finish may take the handle out of the multi, after which
      // message is no longer valid.
      Finish(request, message->data.result);
    }
    // One at a time: a callback may close a request, which drops its remaining notices.
    for (;;) {
      Notice notice;
      {
        std::lock_guard lock(mutex);
        if (notices.empty()) break;
        notice = std::move(notices.front());
        notices.erase(notices.begin());
      }
      Deliver(notice);
      plat::protect::Wipe(notice.text.data(), notice.text.size());
    }
    curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
}

DWORD GetLastError() { return tLastError; }

namespace detail {
void SetLastError(DWORD error) { tLastError = error; }
}  // namespace detail

void SetTransportSettings(const TransportSettings& settings) {
  std::lock_guard lock(SettingsMutex());
  Settings() = settings;
}

TransportSettings GetTransportSettings() {
  std::lock_guard lock(SettingsMutex());
  return Settings();
}

DWORD InternetAttemptConnect(DWORD) {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready ? 0 : ERROR_INTERNET_INTERNAL_ERROR;
}

HINTERNET InternetOpenA(const char* agent, DWORD, const char*, const char*, DWORD flags) {
  if ((flags & INTERNET_FLAG_ASYNC) == 0 || InternetAttemptConnect(0) != 0) {
    detail::SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* session = new Session;
  session->agent = agent != nullptr ? agent : "";
  session->multi = curl_multi_init();
  session->share = curl_share_init();
  curl_share_setopt(session->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  session->cookies = curl_easy_init();
  curl_easy_setopt(session->cookies, CURLOPT_SHARE, session->share);
  curl_easy_setopt(session->cookies, CURLOPT_COOKIEFILE, "");
  std::promise<void> started;
  std::future<void> running = started.get_future();
  session->worker = std::thread([session, &started] {
    session->workerId = std::this_thread::get_id();
    started.set_value();
    session->Loop();
  });
  // Waits until workerId is set; RunOnWorker compares with it and could otherwise read it while
  // the worker writes it.
  running.wait();
  return session;
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET handle,
                                                   INTERNET_STATUS_CALLBACK callback) {
  auto* session = As<Session>(handle, HandleKind::Session);
  if (session == nullptr) {
    detail::SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return INVALID_INTERNET_STATUS_CALLBACK;
  }
  return session->callback.exchange(callback);
}

bool InternetSetOptionA(HINTERNET handle, DWORD option, void*, DWORD) {
  if (option != INTERNET_OPTION_END_BROWSER_SESSION)
    return detail::Fail(ERROR_INTERNET_INVALID_OPTION);
  // The option applies process-wide in the original; here it applies to a session's jar.
  auto* session = As<Session>(handle, HandleKind::Session);
  if (session == nullptr) return true;
  session->RunOnWorker(
      [session] { curl_easy_setopt(session->cookies, CURLOPT_COOKIELIST, "SESS"); });
  return true;
}

HINTERNET InternetConnectA(HINTERNET handle, const char* host, INTERNET_PORT port, const char*,
                           const char*, DWORD service, DWORD, DWORD_PTR context) {
  auto* session = As<Session>(handle, HandleKind::Session);
  if (session == nullptr || host == nullptr || host[0] == '\0' ||
      service != INTERNET_SERVICE_HTTP) {
    detail::SetLastError(session == nullptr ? ERROR_INVALID_HANDLE : ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto* connection = new Connection;
  connection->session = session;
  connection->host = host;
  connection->port = port;
  connection->context = context;
  return connection;
}

HINTERNET HttpOpenRequestA(HINTERNET handle, const char* verb, const char* objectName, const char*,
                           const char*, const char**, DWORD flags, DWORD_PTR context) {
  auto* connection = As<Connection>(handle, HandleKind::Connection);
  if (connection == nullptr) {
    detail::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* request = new Request;
  request->session = connection->session;
  request->context = context;
  request->verb = verb != nullptr && verb[0] != '\0' ? verb : "GET";
  request->target = EncodeTarget(objectName != nullptr ? objectName : "/");
  const bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
  // The port goes into the URL when it differs from the scheme's default, so a secure request to
  // port 8443 gets ":8443" after the host.
  const INTERNET_PORT standard = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  request->baseUrl = std::string(secure ? "https://" : "http://") + connection->host;
  if (connection->port != standard) request->baseUrl += ":" + std::to_string(connection->port);
  return request;
}

namespace {

// Starts a prepared request on the worker: false with ERROR_IO_PENDING.
bool Launch(Request* request) {
  request->started = true;
  // A header name with nothing after the colon makes curl leave that header out; without this it
  // may send Expect: 100-continue before a larger body and wait for the server.
  request->headers = curl_slist_append(request->headers, "Expect:");
  request->settings = GetTransportSettings();
  for (const std::string& route : request->settings.connectTo)
    request->routes = curl_slist_append(request->routes, route.c_str());
  // Waits for the worker, so request->easy is set when the caller gets control back. The transfer
  // itself goes on in Loop, hence the pending result.
  request->session->RunOnWorker([request] { StartTransfer(request); });
  return detail::Fail(ERROR_IO_PENDING);
}

// Returns null with the error already set, so callers just return false. A request can be sent
// once; a second try meets started.
Request* StartableRequest(HINTERNET handle) {
  auto* request = As<Request>(handle, HandleKind::Request);
  if (request == nullptr) {
    detail::SetLastError(ERROR_INVALID_HANDLE);
  } else if (request->started) {
    detail::SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return nullptr;
  }
  return request;
}

}  // namespace

bool HttpSendRequestA(HINTERNET handle, const char* headers, DWORD headersLength,
                      const void* optional, DWORD optionalLength) {
  Request* request = StartableRequest(handle);
  if (request == nullptr) return false;
  if (optionalLength > kMaxUploadBytes) return detail::Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (!ParseHeaders(headers, headersLength, &request->headers))
    return detail::Fail(ERROR_INVALID_PARAMETER);
  if (optional != nullptr)
    request->formBody.assign(static_cast<const char*>(optional), optionalLength);
  return Launch(request);
}

bool HttpSendRequestExA(HINTERNET handle, const INTERNET_BUFFERSA* buffersIn, INTERNET_BUFFERSA*,
                        DWORD, DWORD_PTR) {
  Request* request = StartableRequest(handle);
  if (request == nullptr) return false;
  if (buffersIn == nullptr || buffersIn->dwStructSize != sizeof(INTERNET_BUFFERSA))
    return detail::Fail(ERROR_INVALID_PARAMETER);
  if (buffersIn->dwBufferTotal > kMaxUploadBytes) return detail::Fail(ERROR_NOT_ENOUGH_MEMORY);
  if (!ParseHeaders(buffersIn->lpcszHeader, buffersIn->dwHeadersLength, &request->headers))
    return detail::Fail(ERROR_INVALID_PARAMETER);
  request->streamed = true;
  request->announced = buffersIn->dwBufferTotal;
  return Launch(request);
}

bool InternetWriteFile(HINTERNET handle, const void* buffer, DWORD length, DWORD* written) {
  auto* request = As<Request>(handle, HandleKind::Request);
  if (request == nullptr || !request->streamed) return detail::Fail(ERROR_INVALID_HANDLE);
  if (written == nullptr || (buffer == nullptr && length != 0))
    return detail::Fail(ERROR_INVALID_PARAMETER);
  Session* session = request->session;
  bool resume = false;
  {
    std::lock_guard lock(session->mutex);
    // The limit is on the total: with 100 announced and 80 queued, a write of 20 passes and one of
    // 21 is refused whole.
    if (request->done || request->uploadQueued + length > request->announced)
      return detail::Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    request->upload.append(static_cast<const char*>(buffer), length);
    request->uploadQueued += length;
    resume = request->paused;
    request->paused = false;
  }
  *written = length;
  if (resume) {
    // curl_easy_pause belongs on the worker like the other transfer calls, so it is posted. paused
    // was cleared under the lock, so two quick writes post one resume.
    session->Post([request] { curl_easy_pause(request->easy, CURLPAUSE_CONT); });
  }
  return true;
}

bool HttpEndRequestA(HINTERNET handle, INTERNET_BUFFERSA*, DWORD, DWORD_PTR) {
  auto* request = As<Request>(handle, HandleKind::Request);
  if (request == nullptr || !request->streamed) return detail::Fail(ERROR_INVALID_HANDLE);
  Session* session = request->session;
  {
    std::lock_guard lock(session->mutex);
    if (request->ended) return detail::Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    request->ended = true;
    // The transfer had already succeeded and Finish kept the completion back, so it is sent now.
    // Otherwise Finish sends it when the transfer ends, as it finds ended set.
    if (request->completionHeld) {
      request->completionHeld = false;
      session->Notify(request, INTERNET_STATUS_REQUEST_COMPLETE, request->doneError);
    }
  }
  curl_multi_wakeup(session->multi);
  return true;
}

bool InternetReadFile(HINTERNET handle, void* buffer, DWORD length, DWORD* read) {
  auto* request = As<Request>(handle, HandleKind::Request);
  if (request == nullptr) return detail::Fail(ERROR_INVALID_HANDLE);
  if (read == nullptr || (buffer == nullptr && length != 0))
    return detail::Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(request->session->mutex);
  if (!request->done) return detail::Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // readOffset moves on with each call: of 10 bytes, reads of 4 return 4, 4, 2 and then 0, which
  // is how the caller sees the end.
  const size_t count = std::min<size_t>(length, request->response.size() - request->readOffset);
  std::memcpy(buffer, request->response.data() + request->readOffset, count);
  request->readOffset += count;
  *read = static_cast<DWORD>(count);
  return true;
}

bool HttpQueryInfoA(HINTERNET handle, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*) {
  auto* request = As<Request>(handle, HandleKind::Request);
  if (request == nullptr) return detail::Fail(ERROR_INVALID_HANDLE);
  if (infoLevel != (HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER) || buffer == nullptr ||
      bufferLength == nullptr)
    return detail::Fail(ERROR_INVALID_PARAMETER);
  if (*bufferLength < sizeof(DWORD)) {
    *bufferLength = sizeof(DWORD);
    return detail::Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::lock_guard lock(request->session->mutex);
  if (!request->statusKnown) return detail::Fail(ERROR_HTTP_HEADER_NOT_FOUND);
  std::memcpy(buffer, &request->statusCode, sizeof(DWORD));
  *bufferLength = sizeof(DWORD);
  return true;
}

namespace {

// Removes the request from curl, from the active list and from the waiting notices in one command
// on the worker, so none of these three holds a pointer to it when InternetCloseHandle deletes it.
// From a callback the command runs at once.
void CloseRequest(Request* request) {
  Session* session = request->session;
  session->RunOnWorker([session, request] {
    if (request->easy != nullptr) {
      curl_multi_remove_handle(session->multi, request->easy);
      curl_easy_cleanup(request->easy);
    }
    std::lock_guard lock(session->mutex);
    std::erase(session->active, request);
    std::erase_if(session->notices, [request](const Notice& n) { return n.handle == request; });
  });
  curl_slist_free_all(request->headers);
  curl_slist_free_all(request->routes);
}

void CloseSession(Session* session) {
  {
    std::lock_guard lock(session->mutex);
    session->stopping = true;
  }
  curl_multi_wakeup(session->multi);
  // After the join the worker makes no more curl calls, so the teardown may run on this thread.
  // The cookie handle goes before the share it uses.
  session->worker.join();
  std::vector<Request*> left = session->active;
  for (Request* request : left) {
    curl_multi_remove_handle(session->multi, request->easy);
  }
  curl_easy_cleanup(session->cookies);
  curl_multi_cleanup(session->multi);
  curl_share_cleanup(session->share);
}

}  // namespace

bool InternetCloseHandle(HINTERNET handle) {
  if (handle == nullptr) return detail::Fail(ERROR_INVALID_HANDLE);
  Session* session = nullptr;
  switch (handle->kind) {
    case HandleKind::Request:
      session = static_cast<Request*>(handle)->session;
      CloseRequest(static_cast<Request*>(handle));
      break;
    case HandleKind::Connection:
      session = static_cast<Connection*>(handle)->session;
      break;
    case HandleKind::Session:
      CloseSession(static_cast<Session*>(handle));
      break;
  }
  if (session != nullptr) {
    // Delivered on the closing thread and before the delete, because the callback still gets the
    // handle and its context. Closing a session sends no such notice, as session stays null there.
    session->Deliver({handle, INTERNET_STATUS_HANDLE_CLOSING, 0, {}});
  }
  delete handle;
  return true;
}

}  // namespace plat::http
