// The asynchronous HTTP(S) client the web-service library calls, in the shape of the
// internet client calls it was written against: a session, connections, requests sent with
// a whole body or streamed in writes, status notifications through one callback, status
// codes and buffered response bodies, URL cracking.
//
// One worker thread per session drives every transfer (libcurl's multi interface); the
// status callback runs on that thread, and HANDLE_CLOSING on the thread that closes.
// Certificates and host names are always checked. Redirects are followed here, HTTPS to
// HTTPS only and at most kMaxRedirects hops, each raising INTERNET_STATUS_REDIRECT; a
// redirect to another scheme is reported but not fetched, and the request completes with
// that 3xx. Bodies are buffered: a read after the completion never pends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/win_types.h"

namespace plat::http {

using os::DWORD;
using DWORD_PTR = std::uintptr_t;
using INTERNET_PORT = std::uint16_t;
struct InternetHandle;
using HINTERNET = InternetHandle*;

using INTERNET_STATUS_CALLBACK = void (*)(HINTERNET handle, DWORD_PTR context, DWORD status,
                                          void* information, DWORD informationLength);
inline const INTERNET_STATUS_CALLBACK INVALID_INTERNET_STATUS_CALLBACK =
    reinterpret_cast<INTERNET_STATUS_CALLBACK>(static_cast<std::intptr_t>(-1));

inline constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
inline constexpr DWORD INTERNET_FLAG_ASYNC = 0x10000000u;
inline constexpr DWORD INTERNET_SERVICE_HTTP = 3;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
inline constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;
inline constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;
inline constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u;
inline constexpr DWORD INTERNET_FLAG_KEEP_CONNECTION = 0x00400000u;
inline constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;
inline constexpr DWORD INTERNET_OPTION_END_BROWSER_SESSION = 42;
inline constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
inline constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;
inline constexpr DWORD ICU_DECODE = 0x10000000u;

enum INTERNET_SCHEME : int {
  INTERNET_SCHEME_UNKNOWN = -1,
  INTERNET_SCHEME_HTTP = 1,
  INTERNET_SCHEME_HTTPS = 2,
};

// Status notifications.
inline constexpr DWORD INTERNET_STATUS_RESOLVING_NAME = 10;
inline constexpr DWORD INTERNET_STATUS_NAME_RESOLVED = 11;
inline constexpr DWORD INTERNET_STATUS_CONNECTING_TO_SERVER = 20;
inline constexpr DWORD INTERNET_STATUS_CONNECTED_TO_SERVER = 21;
inline constexpr DWORD INTERNET_STATUS_SENDING_REQUEST = 30;
inline constexpr DWORD INTERNET_STATUS_REQUEST_SENT = 31;
inline constexpr DWORD INTERNET_STATUS_RECEIVING_RESPONSE = 40;
inline constexpr DWORD INTERNET_STATUS_RESPONSE_RECEIVED = 41;
inline constexpr DWORD INTERNET_STATUS_CTL_RESPONSE_RECEIVED = 42;
inline constexpr DWORD INTERNET_STATUS_PREFETCH = 43;
inline constexpr DWORD INTERNET_STATUS_CLOSING_CONNECTION = 50;
inline constexpr DWORD INTERNET_STATUS_CONNECTION_CLOSED = 51;
inline constexpr DWORD INTERNET_STATUS_HANDLE_CREATED = 60;
inline constexpr DWORD INTERNET_STATUS_HANDLE_CLOSING = 70;
inline constexpr DWORD INTERNET_STATUS_DETECTING_PROXY = 80;
inline constexpr DWORD INTERNET_STATUS_REQUEST_COMPLETE = 100;
inline constexpr DWORD INTERNET_STATUS_REDIRECT = 110;
inline constexpr DWORD INTERNET_STATUS_INTERMEDIATE_RESPONSE = 120;
inline constexpr DWORD INTERNET_STATUS_USER_INPUT_REQUIRED = 140;
inline constexpr DWORD INTERNET_STATUS_STATE_CHANGE = 200;
inline constexpr DWORD INTERNET_STATUS_COOKIE_SENT = 320;
inline constexpr DWORD INTERNET_STATUS_COOKIE_RECEIVED = 321;
inline constexpr DWORD INTERNET_STATUS_PRIVACY_IMPACTED = 324;
inline constexpr DWORD INTERNET_STATUS_P3P_HEADER = 325;
inline constexpr DWORD INTERNET_STATUS_P3P_POLICYREF = 326;
inline constexpr DWORD INTERNET_STATUS_COOKIE_HISTORY = 327;

inline constexpr DWORD INTERNET_STATE_CONNECTED = 0x1;
inline constexpr DWORD INTERNET_STATE_DISCONNECTED = 0x2;
inline constexpr DWORD INTERNET_STATE_DISCONNECTED_BY_USER = 0x10;
inline constexpr DWORD INTERNET_STATE_IDLE = 0x100;
inline constexpr DWORD INTERNET_STATE_BUSY = 0x200;

// Error codes (GetLastError, and the error of a completion).
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_IO_PENDING = 997;
inline constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
inline constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
inline constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
inline constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
inline constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
inline constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
inline constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
inline constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
inline constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
inline constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;
inline constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;
inline constexpr DWORD ERROR_INTERNET_SECURE_FAILURE = 12175;

inline constexpr int kMaxRedirects = 10;
inline constexpr std::size_t kMaxResponseBytes = 4u << 20;
inline constexpr std::size_t kMaxUploadBytes = 64u << 20;

struct INTERNET_ASYNC_RESULT {
  DWORD_PTR dwResult;
  DWORD dwError;
};

struct URL_COMPONENTSA {
  DWORD dwStructSize;
  char* lpszScheme;
  DWORD dwSchemeLength;
  INTERNET_SCHEME nScheme;
  char* lpszHostName;
  DWORD dwHostNameLength;
  INTERNET_PORT nPort;
  char* lpszUserName;
  DWORD dwUserNameLength;
  char* lpszPassword;
  DWORD dwPasswordLength;
  char* lpszUrlPath;
  DWORD dwUrlPathLength;
  char* lpszExtraInfo;
  DWORD dwExtraInfoLength;
};

struct INTERNET_BUFFERSA {
  DWORD dwStructSize;
  INTERNET_BUFFERSA* Next;
  const char* lpcszHeader;
  DWORD dwHeadersLength;
  DWORD dwHeadersTotal;
  void* lpvBuffer;
  DWORD dwBufferLength;
  DWORD dwBufferTotal;
  DWORD dwOffsetLow;
  DWORD dwOffsetHigh;
};

// The calling thread's last error of these calls.
DWORD GetLastError();

// 0 when the network can be used.
DWORD InternetAttemptConnect(DWORD reserved);
// A session (only asynchronous sessions exist here: the flags must hold INTERNET_FLAG_ASYNC).
HINTERNET InternetOpenA(const char* agent, DWORD accessType, const char* proxy,
                        const char* proxyBypass, DWORD flags);
// The session's callback; the previous one is returned.
INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET session,
                                                   INTERNET_STATUS_CALLBACK callback);
// INTERNET_OPTION_END_BROWSER_SESSION forgets the session's cookies.
bool InternetSetOptionA(HINTERNET handle, DWORD option, void* buffer, DWORD length);
HINTERNET InternetConnectA(HINTERNET session, const char* host, INTERNET_PORT port,
                           const char* user, const char* password, DWORD service, DWORD flags,
                           DWORD_PTR context);
// objectName is the decoded request target: space, control and non-ASCII bytes are
// percent-encoded when it is sent.
HINTERNET HttpOpenRequestA(HINTERNET connection, const char* verb, const char* objectName,
                           const char* version, const char* referrer, const char** acceptTypes,
                           DWORD flags, DWORD_PTR context);
// Starts the request with a whole body; false with ERROR_IO_PENDING when started. Header
// text is CR LF separated lines (headersLength -1 means NUL-terminated); a CR or LF inside a
// line is refused.
bool HttpSendRequestA(HINTERNET request, const char* headers, DWORD headersLength,
                      const void* optional, DWORD optionalLength);
// Starts a request whose body of dwBufferTotal bytes follows in InternetWriteFile calls;
// the headers' completion (REQUEST_COMPLETE without error) comes once they have gone out.
bool HttpSendRequestExA(HINTERNET request, const INTERNET_BUFFERSA* buffersIn,
                        INTERNET_BUFFERSA* buffersOut, DWORD flags, DWORD_PTR context);
// Queues the bytes for the streamed body and succeeds at once; REQUEST_SENT follows when
// the transfer has taken them. Writes past the announced total are refused.
bool InternetWriteFile(HINTERNET request, const void* buffer, DWORD length, DWORD* written);
// Ends a streamed body; the request's last completion follows.
bool HttpEndRequestA(HINTERNET request, INTERNET_BUFFERSA* buffersOut, DWORD flags,
                     DWORD_PTR context);
// Copies the next bytes of the completed response; 0 bytes at its end. Before the
// completion: false with ERROR_INTERNET_INCORRECT_HANDLE_STATE.
bool InternetReadFile(HINTERNET request, void* buffer, DWORD length, DWORD* read);
// Only HTTP_QUERY_STATUS_CODE with HTTP_QUERY_FLAG_NUMBER into a 4-byte buffer.
bool HttpQueryInfoA(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength,
                    DWORD* index);
bool InternetCloseHandle(HINTERNET handle);

// Splits a URL into the components whose buffers are given (lengths in, used lengths out);
// with ICU_DECODE percent escapes are decoded.
bool InternetCrackUrlA(const char* url, DWORD urlLength, DWORD flags, URL_COMPONENTSA* parts);

// What tests change about the transport; sessions opened afterwards use it.
struct TransportSettings {
  std::string caFile;                  // trusted authorities (PEM); empty: the system's
  std::vector<std::string> connectTo;  // "HOST:PORT:ADDRESS:PORT" routes
  long connectTimeoutMs = 15'000;
  long totalTimeoutMs = 60'000;
};
void SetTransportSettings(const TransportSettings& settings);
TransportSettings GetTransportSettings();

}  // namespace plat::http
