// Fuzz target: the social service's answers that steer a request, as its steps check them.
// The input's first byte chooses the answer, the rest is its text: 0 the sign-in's redirect
// (bit 7 of the byte: the request was redirected), 1 the authorisation dialog's redirect
// with its code, 2 the token exchange's answer (as much of it as the step reads). What an
// answer gives is what the next request may carry.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/net/social_fake.h"
#include "fuzz/targets/fuzz_target.h"
#include "net/facebook/facebook_replies.h"
#include "net/facebook/service_settings.h"

namespace hzfuzz {
namespace {

enum class WebReplyKind : uint8_t { kSignIn, kDialog, kToken };
constexpr uint8_t kWebReplyKinds = 3;
constexpr uint8_t kWebReplyRedirected = 0x80;
// The bytes the token step reads of its answer.
constexpr size_t kWebReplyTokenBytes = 512;

// The loopback fake's service (fixtures/net/social_fake.h).
const bogsd::ServiceSettings& WebReplySettings() {
  static const bogsd::ServiceSettings settings = [] {
    bogsd::ServiceSettings parsed;
    const std::string text =
        std::string("login_host = login.social.test\n") +
        "web_host = www.social.test\ngraph_host = graph.social.test\n" +
        "domain = social.test\napp_id = " + std::to_string(fixtures::net::kSocialAppId) +
        "\ngame_secret = " + fixtures::net::kSocialSecret +
        "\nlauncher_secret = fedcba9876543210fedcba9876543210\n";
    if (!bogsd::ParseServiceSettings(text, &parsed)) std::abort();
    return parsed;
  }();
  return settings;
}

// What a step takes from an answer is made of characters the next request may carry.
void CheckTaken(const bogsd::String& taken, std::string_view allowed) {
  if (taken.empty()) std::abort();
  for (const char c : taken) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && allowed.find(c) == std::string_view::npos) std::abort();
  }
}

FuzzBytes WebReply(WebReplyKind kind, std::string_view text, uint8_t flags = 0) {
  FuzzBytes bytes = {static_cast<uint8_t>(static_cast<uint8_t>(kind) | flags)};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

}  // namespace

bool RunWebRepliesInput(std::span<const uint8_t> input) {
  if (input.empty()) return false;
  const auto kind = static_cast<WebReplyKind>((input[0] & ~kWebReplyRedirected) % kWebReplyKinds);
  std::string_view text(reinterpret_cast<const char*>(input.data() + 1), input.size() - 1);
  const bogsd::ServiceSettings& settings = WebReplySettings();
  switch (kind) {
    case WebReplyKind::kSignIn: {
      // A location is a NUL-terminated text.
      const bogsd::String redirect(text.substr(0, text.find('\0')));
      return bogsd::IsSignInRedirect((input[0] & kWebReplyRedirected) != 0, redirect, settings);
    }
    case WebReplyKind::kDialog: {
      const std::string_view location = text.substr(0, text.find('\0'));
      bogsd::String code;
      if (!bogsd::TakeCode(bogsd::String(location), settings, &code)) return false;
      // The cracker decodes the query: the code may stand in the location in %-escapes.
      CheckTaken(code, "-._~");
      return true;
    }
    case WebReplyKind::kToken: {
      text = text.substr(0, kWebReplyTokenBytes);
      bogsd::String token;
      if (!bogsd::TakeAccessToken(text, &token)) return false;
      CheckTaken(token, "-._~%+");
      if (text.find(std::string_view(token.data(), token.size())) == text.npos) std::abort();
      return true;
    }
  }
  return false;
}

// The fake's answers: the sign-in's redirect to the home page, the dialog's to the success
// page with its code, the token exchange's answer.
std::vector<FuzzBytes> WebRepliesSeeds() {
  using namespace fixtures::net;
  return {WebReply(WebReplyKind::kSignIn, "https://www.social.test/home.php", kWebReplyRedirected),
          WebReply(WebReplyKind::kDialog, std::string("http://www.social.test") +
                                              bogsd::kSuccessPagePath + "?code=" + kSocialCode +
                                              "#_=_"),
          WebReply(WebReplyKind::kToken,
                   std::string("access_token=") + kSocialToken + "&expires=5183999")};
}

}  // namespace hzfuzz
