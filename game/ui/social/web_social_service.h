// The game's social service over the web library's social-network service: the waiting
// boxes' start and stop run the library's initialisation and finalisation, and each request
// is one of the library's counted responses, held here under a small number until the
// service stops. Without usable service settings it answers as the "not linked" default: it
// never starts, and nothing reaches the network.
#pragma once

#include <map>

#include "game/ui/social/social_service.h"
#include "net/facebook/facebook.h"

class CWebSocialService final : public ISocialService {
 public:
  // What the game asks the network for when it links the account.
  static constexpr char kPermissions[] = "publish_actions,user_photos";

  bool IsAvailable() const override;
  bool Start(std::int32_t option) override;
  void Stop() override;
  SocialRequest EnableApplication(const FacebookLogin& login) override;
  SocialRequest PostPhoto(const FacebookPhotoPost& post) override;
  std::int32_t Result(SocialRequest request) override;
  void Cancel(SocialRequest request) override;
  void Update() override;

  // The responses held now (the running and the finished ones until Stop).
  std::size_t HeldRequests() const { return requests_.size(); }

 private:
  SocialRequest Hold(bogsd::Ref<bogsd::Facebook::Response> response);
  bogsd::FacebookAppInfo AppInfo() const;

  bool running_ = false;
  SocialRequest lastRequest_ = kNoSocialRequest;
  std::map<SocialRequest, bogsd::Ref<bogsd::Facebook::Response>> requests_;
};

// The program's one web-backed service, which the seam census installs.
CWebSocialService& GetWebSocialService();
