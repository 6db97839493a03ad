/*
 * Runs account links and photo posts through the web library and gives the game small numbers in
 * place of the library's response objects. Requests are accepted only between a successful Start
 * and Stop. Hold keeps each response under its number, Update drives the library, Result reads the
 * response and Stop drops them all.
 */
#include "game/ui/social/web_social_service.h"

#include <utility>

namespace {

// The start record the library's initialisation takes: the caller's option, then two
// reserved fields.
struct SnsServiceStartRecord {
  std::int32_t option;
  std::int32_t reserved[2];
};

}  // namespace

bool CWebSocialService::IsAvailable() const { return bogsd::IsServiceAvailable(); }

bool CWebSocialService::Start(std::int32_t option) {
  // A second Start while the service runs answers false and leaves the running one alone.
  if (running_ || !bogsd::IsServiceAvailable()) return false;
  const SnsServiceStartRecord record{option, {0, 0}};
  running_ = bogsd::FacebookInitialize(&record);
  return running_;
}

void CWebSocialService::Stop() {
  // The responses go first, so that finalisation finds no caller holding one.
  requests_.clear();
  if (!running_) return;
  bogsd::FacebookFinalize();
  running_ = false;
}

bogsd::FacebookAppInfo CWebSocialService::AppInfo() const {
  // Taken by reference, not copied: the secret's pointer returned below leads into the library's
  // own settings and not into a local string.
  const bogsd::ServiceSettings& settings = bogsd::Facebook::Instance().settings();
  return {settings.appId, settings.gameSecret.c_str(), kPermissions};
}

SocialRequest CWebSocialService::Hold(bogsd::Ref<bogsd::Facebook::Response> response) {
  if (response == nullptr) return kNoSocialRequest;
  // Stop does not set the counter back, so numbers from an earlier run are not handed out again at
  // once: after request 3 and a restart the next is 4, and asking for 3 answers pending.
  ++lastRequest_;
  if (lastRequest_ <= kNoSocialRequest) lastRequest_ = kNoSocialRequest + 1;
  requests_[lastRequest_] = std::move(response);
  return lastRequest_;
}

SocialRequest CWebSocialService::EnableApplication(const FacebookLogin& login) {
  if (!running_) return kNoSocialRequest;
  return Hold(bogsd::FacebookEnableApplication(AppInfo(),
                                               {login.loginName.c_str(), login.password.c_str()}));
}

SocialRequest CWebSocialService::PostPhoto(const FacebookPhotoPost& post) {
  // Negative sizes are refused because the casts below would turn -1 into 4294967295.
  if (!running_ || post.pictureSize < 0 || post.chunkSize < 0) return kNoSocialRequest;
  const bogsd::FacebookPhotoPost record{post.loginName.c_str(),
                                        post.password.c_str(),
                                        post.message != nullptr ? post.message : "",
                                        post.pictureKind,
                                        static_cast<std::uint32_t>(post.pictureSize),
                                        post.fileName.c_str(),
                                        post.pictureData,
                                        static_cast<std::uint32_t>(post.chunkSize)};
  return Hold(bogsd::FacebookPostPhoto(AppInfo(), record));
}

std::int32_t CWebSocialService::Result(SocialRequest request) {
  const auto held = requests_.find(request);
  // An unknown number also answers pending. The result is read only once step has come to 0.
  if (held == requests_.end() || held->second->step.load() != 0) return kSocialResultPending;
  return held->second->result.load();
}

void CWebSocialService::Cancel(SocialRequest request) {
  const auto held = requests_.find(request);
  // Only raises the flag; the response stays held and can still be polled until Stop.
  if (held != requests_.end()) held->second->abort = true;
}

void CWebSocialService::Update() {
  if (!running_) return;
  bogsd::ServiceTick();
  bogsd::FacebookUpdate();
}

CWebSocialService& GetWebSocialService() {
  static CWebSocialService service;
  return service;
}
