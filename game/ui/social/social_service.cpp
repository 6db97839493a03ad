/*
 * Passes the waiting boxes' calls on to one replaceable service object. The free functions look
 * the service up at each call, so one installed by SetSocialService takes over from the next call
 * on. Request 0 is answered or dropped here and does not reach the service when a box polls or
 * cancels.
 */
#include "game/ui/social/social_service.h"

#include <algorithm>
#include <utility>

namespace {

class CNotLinkedSocialService final : public ISocialService {
 public:
  bool IsAvailable() const override { return false; }
  bool Start(std::int32_t) override { return false; }
  void Stop() override {}
  SocialRequest EnableApplication(const FacebookLogin&) override { return kNoSocialRequest; }
  SocialRequest PostPhoto(const FacebookPhotoPost&) override { return kNoSocialRequest; }
  std::int32_t Result(SocialRequest) override { return kSocialResultPending; }
  void Cancel(SocialRequest) override {}
  void Update() override {}
};

CNotLinkedSocialService g_notLinked;
ISocialService* g_socialService = nullptr;

void WipeText(std::string& text) {
  // The characters are overwritten first, because clear alone need not touch the old bytes.
  std::fill(text.begin(), text.end(), '\0');
  text.clear();
}

}  // namespace

void WipeFacebookPhotoPost(FacebookPhotoPost& post) {
  WipeText(post.loginName);
  WipeText(post.password);
  // Message and pictureData become null here; the buffers they pointed to are untouched and stay
  // with the poster.
  post = FacebookPhotoPost{};
}

ISocialService& GetSocialService() {
  return g_socialService != nullptr ? *g_socialService : g_notLinked;
}

ISocialService* SetSocialService(ISocialService* service) {
  // The earlier service is not deleted, so the caller can install it again later.
  return std::exchange(g_socialService, service);
}

bool StartFacebookService(std::int32_t option) { return GetSocialService().Start(option); }
void StopFacebookService() { GetSocialService().Stop(); }
SocialRequest StartFacebookEnableApplication(const FacebookLogin& login) {
  return GetSocialService().EnableApplication(login);
}
SocialRequest StartFacebookPhotoPost(const FacebookPhotoPost& post) {
  return GetSocialService().PostPhoto(post);
}
std::int32_t GetFacebookResult(SocialRequest request) {
  return request == kNoSocialRequest ? kSocialResultPending : GetSocialService().Result(request);
}
void CancelFacebookRequest(SocialRequest request) {
  if (request != kNoSocialRequest) GetSocialService().Cancel(request);
}
std::int32_t UpdateFacebookService() {
  GetSocialService().Update();
  return 1;
}
