// The steps of the service's requests: sign in, authorise the application, exchange the
// code for a token, post. Each step starts one web request, or inspects the one started
// before and moves on, waits or ends the request with a result. Every answer is checked
// against the configured hosts before anything of it is used.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "net/facebook/facebook.h"
#include "net/facebook/facebook_replies.h"
#include "net/network/web_url.h"

namespace bogsd {
namespace {

using Response = Facebook::Response;
using network::Http;

constexpr uint32_t kTokenBufferBytes = 512;

enum Result : int32_t {
  kUnset = -1,
  kSuccess = 0,
  kLoginFailed = 1,
  kNoCode = 2,
  kAbortedInDialog = 3,
  kNoToken = 5,
  kWallFailed = 6,
  kPhotoFailed = 7,
};

String Qualified(const char* step) { return String("bogsd::{anonymous}::") + step; }

// The login-success page as the redirect target (plain HTTP, never fetched).
String SuccessPage(const ServiceSettings& settings) {
  return String("http://") + settings.webHost.c_str() + kSuccessPagePath;
}

void Start(const Ref<Response>& response, Ref<Http> request, int32_t next) {
  response->web_request = std::move(request);
  response->step = next;
}

// The result a waiting step ends with when it is aborted (or its request failed).
int32_t AbortResult(int32_t kind, int32_t step) {
  if (kind == Facebook::kPostWall) return kWallFailed;
  if (kind == Facebook::kPostPhoto) return kPhotoFailed;
  return step == 5 ? kAbortedInDialog : kUnset;
}

// Steps 2, 5, 8, 11, 14 (and 17): on to the check once the answer's status is read; a
// request that could not start or ended in an error ends as an abort does.
void Wait(const Ref<Response>& response, const char* name) {
  const int32_t step = response->step;
  const Ref<Http>& request = response->web_request;
  if (request != nullptr && (request->flags() & Http::kStatusCodeRead) != 0 &&
      request->result() == Http::kCompleted) {
    Log(Qualified(name).c_str(), "HTTP Status code: %d\n",
        static_cast<int>(request->status_code()));
    response->step = step + 1;
    return;
  }
  const bool failed = request == nullptr || ((request->flags() & Http::kRequestComplete) != 0 &&
                                             request->result() != Http::kCompleted &&
                                             request->result() != Http::kPending);
  // A redirect whose next hop failed (a host that does not answer) is the check's to judge.
  if (failed && request != nullptr && (request->flags() & Http::kRedirected) != 0 &&
      !response->abort) {
    Log(Qualified(name).c_str(), "redirect not answered\n");
    response->step = step + 1;
    return;
  }
  if (response->abort || failed) {
    response->result = AbortResult(response->kind, step);
    Log(Qualified(name).c_str(), failed ? "failed\n" : "aborted\n");
    response->step = 0;
  }
}

void Idle(const Ref<Response>& response, const ServiceSettings&) { response->web_request.reset(); }

void LoginRequest(const Ref<Response>& response, const ServiceSettings& settings) {
  const String url = String("https://") + settings.loginHost.c_str() + "/login.php?login_attempt=1";
  Start(response, network::WebClientRequest(url.c_str(), response->context->login_body.c_str()), 2);
}

void LoginWait(const Ref<Response>& response, const ServiceSettings&) {
  Wait(response, "UserAuthenticationaWaitRequestResponseProcess");
}

void LoginCheck(const Ref<Response>& response, const ServiceSettings& settings) {
  const Ref<Http>& request = response->web_request;
  if (!IsSignInRedirect((request->flags() & Http::kRedirected) != 0, request->redirect_url(),
                        settings)) {
    response->result = kLoginFailed;
    response->step = 0;
    return;
  }
  response->step = 4;
}

// The query both the dialog and the token exchange begin with.
String ClientQuery(const FacebookContextBase& context, const ServiceSettings& settings) {
  char id[24];
  std::snprintf(id, sizeof id, "%llu", static_cast<unsigned long long>(context.application_id));
  return String("client_id=") + id + "&redirect_uri=" + SuccessPage(settings);
}

void DialogRequest(const Ref<Response>& response, const ServiceSettings& settings) {
  const FacebookContextBase& context = *response->context;
  const String url = String("https://") + settings.webHost.c_str() + "/v2.2/dialog/oauth/?" +
                     ClientQuery(context, settings) + "&scope=" + context.permissions;
  Start(response, network::WebClientRequest(url.c_str()), 5);
}

void DialogWait(const Ref<Response>& response, const ServiceSettings&) {
  Wait(response, "ApplicationAuthenticationaWaitRequestResponseProcess");
}

void DialogCheck(const Ref<Response>& response, const ServiceSettings& settings) {
  const Ref<Http>& request = response->web_request;
  String code;
  if ((request->flags() & Http::kRedirected) == 0 ||
      !TakeCode(request->redirect_url(), settings, &code)) {
    response->result = kNoCode;
    response->step = 0;
    return;
  }
  response->authorisation_code = std::move(code);
  if (response->kind == Facebook::kPostWall || response->kind == Facebook::kPostPhoto) {
    response->step = 7;
    return;
  }
  response->result = kSuccess;
  response->step = 0;
}

void TokenRequest(const Ref<Response>& response, const ServiceSettings& settings) {
  const FacebookContextBase& context = *response->context;
  const String url = String("https://") + settings.graphHost.c_str() + "/v2.2/oauth/access_token?" +
                     ClientQuery(context, settings) +
                     "&client_secret=" + context.application_secret +
                     "&code=" + response->authorisation_code;
  Start(response, network::WebClientRequest(url.c_str()), 8);
}

void TokenWait(const Ref<Response>& response, const ServiceSettings&) {
  Wait(response, "GetAccessTokenWaitRequestResponseProcess");
}

void TokenCheck(const Ref<Response>& response, const ServiceSettings&) {
  constexpr const char* kName = "GetAccessTokenCheckResultProcess";
  char buffer[kTokenBufferBytes];
  const uint32_t read = response->web_request->received_data(buffer, sizeof buffer);
  String token;
  if (read == 0 || !TakeAccessToken(std::string_view(buffer, read), &token)) {
    Log(Qualified(kName).c_str(), read == 0 ? "Receive End\n" : "No access token\n");
    response->result = kNoToken;
    response->step = 0;
    std::memset(buffer, 0, sizeof buffer);
    return;
  }
  response->access_token = std::move(token);
  std::memset(buffer, 0, sizeof buffer);
  response->step = response->kind == Facebook::kPostWall    ? 10
                   : response->kind == Facebook::kPostPhoto ? 13
                                                            : 0;
}

// The head's first two parts: the access token and the message.
String MessageHead(const String& boundary, const String& token, const String& message) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"access_token\"\r\n\r\n" +
         token + "\r\n--" + boundary +
         "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n" + message;
}

bool HoldsDelimiter(std::string_view bytes, const String& boundary) {
  const String delimiter = "--" + boundary;
  return bytes.find(std::string_view(delimiter.data(), delimiter.size())) != std::string_view::npos;
}

// A post whose own text or picture holds the delimiter would break its body: nothing is sent.
void Refuse(const Ref<Response>& response, const char* name, int32_t result) {
  Log(Qualified(name).c_str(), "Error: the body holds its boundary.\n");
  response->result = result;
  response->step = 0;
}

void WallRequest(const Ref<Response>& response, const ServiceSettings& settings) {
  auto& context = static_cast<FacebookContextPostWall&>(*response->context);
  if (HoldsDelimiter(context.message, context.boundary)) {
    Refuse(response, "PostWallRequestProcess", kWallFailed);
    return;
  }
  context.body_head = MessageHead(context.boundary, response->access_token, context.message);
  context.body_tail = "\r\n--" + context.boundary + "--\r\n";
  const network::MultipartBody body{context.boundary.c_str(),
                                    context.body_head.c_str(),
                                    context.body_tail.c_str(),
                                    0,
                                    nullptr,
                                    0};
  const String url = String("https://") + settings.graphHost.c_str() + "/v2.2/me/feed";
  Start(response, network::WebClientRequest(url.c_str(), &body), 11);
}

void WallWait(const Ref<Response>& response, const ServiceSettings&) {
  Wait(response, "PostWallWaitRequestResponseProcess");
}

// Steps 12 and 15: only an answer of 200 is a post accepted.
void EndPost(const Ref<Response>& response, int32_t failed) {
  response->result = response->web_request->status_code() == 200 ? kSuccess : failed;
  response->step = 0;
}

void WallCheck(const Ref<Response>& response, const ServiceSettings&) {
  EndPost(response, kWallFailed);
}

// A file name as a quoted header value: without quotes, CR or LF.
String SafeFileName(const String& name) {
  String safe;
  for (char c : name)
    if (c != '"' && c != '\r' && c != '\n') safe += c;
  return safe;
}

void PhotoRequest(const Ref<Response>& response, const ServiceSettings& settings) {
  constexpr const char* kName = "PostPhotoRequestProcess";
  auto& context = static_cast<FacebookContextPostPhoto&>(*response->context);
  const std::string_view picture(static_cast<const char*>(context.image_data),
                                 context.image_data != nullptr ? context.image_size : 0);
  if (HoldsDelimiter(context.message, context.boundary) ||
      HoldsDelimiter(context.file_name, context.boundary) ||
      HoldsDelimiter(picture, context.boundary)) {
    Refuse(response, kName, kPhotoFailed);
    return;
  }
  context.body_head = MessageHead(context.boundary, response->access_token, context.message);
  context.body_head += "\r\n--" + context.boundary +
                       "\r\nContent-Disposition: form-data; name=\"file1\"; filename=\"" +
                       SafeFileName(context.file_name) + "\"\r\n";
  context.body_head +=
      context.image_kind != 0 ? "Content-Type: image/jpeg\r\n" : "Content-Type: image/png\r\n";
  context.body_head += "Content-Transfer-Encoding: binary\r\n\r\n";
  context.body_tail = "\r\n--" + context.boundary + "--\r\n";
  const uint32_t first = context.chunk_length != 0 && context.chunk_length < context.image_size
                             ? context.chunk_length
                             : context.image_size;
  const network::MultipartBody body{context.boundary.c_str(),  context.body_head.c_str(),
                                    context.body_tail.c_str(), context.image_size,
                                    context.image_data,        first};
  const String url = String("https://") + settings.graphHost.c_str() + "/v2.2/me/photos";
  Start(response, network::WebClientRequest(url.c_str(), &body), 14);
}

void PhotoWait(const Ref<Response>& response, const ServiceSettings&) {
  Wait(response, "PostPhotoWaitRequestResponseProcess");
}

void PhotoCheck(const Ref<Response>& response, const ServiceSettings&) {
  EndPost(response, kPhotoFailed);
}

// No operation leads to the logout steps: a logout would put the token into a URL whose
// next page is plain HTTP. They end the request at once.
void LogoutStep(const Ref<Response>& response, const ServiceSettings&) { response->step = 0; }

using Step = void (*)(const Ref<Response>&, const ServiceSettings&);
constexpr Step kSteps[19] = {
    Idle,         LoginRequest, LoginWait,  LoginCheck,  DialogRequest, DialogWait, DialogCheck,
    TokenRequest, TokenWait,    TokenCheck, WallRequest, WallWait,      WallCheck,  PhotoRequest,
    PhotoWait,    PhotoCheck,   LogoutStep, LogoutStep,  LogoutStep,
};

}  // namespace

void RunFacebookStep(const Ref<Response>& response, const ServiceSettings& settings) {
  const int32_t step = response->step;
  if (step < 0 || step >= static_cast<int32_t>(std::size(kSteps))) {
    response->step = 0;
    return;
  }
  kSteps[step](response, settings);
}

}  // namespace bogsd
