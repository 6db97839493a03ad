// ISocialService: the social-network service the photo mode posts through and the settings
// page links the account with. The web library's service answers once it is installed; until
// then the default service answers "not linked": it never starts, so every request ends
// before it is sent and the link option stays off.
//
// The service runs only while a waiting box is open: the box starts it, starts one request,
// polls the request once a frame and stops the service when it closes.
#pragma once

#include <cstdint>
#include <string>

// A request of the running service; 0 is none.
using SocialRequest = std::int32_t;
inline constexpr SocialRequest kNoSocialRequest = 0;
// What Result answers while a request runs.
inline constexpr std::int32_t kSocialResultPending = -1;

// The account whose application link is asked for.
struct FacebookLogin {
  std::string loginName;
  std::string password;
};

// One picture posted with its comment, in a single chunk. The poster owns the message and
// the picture data until the request has ended; the login name and password are held only
// while the post runs (WipeFacebookPhotoPost).
struct FacebookPhotoPost {
  std::string loginName;
  std::string password;
  const char* message = nullptr;  // UTF-8, at most 512 bytes
  std::int32_t pictureKind = 0;   // 1 = JPEG
  std::int32_t pictureSize = 0;
  std::string fileName;
  const std::uint8_t* pictureData = nullptr;
  std::int32_t chunkSize = 0;
};

// Overwrites the account fields before they are freed and clears the record.
void WipeFacebookPhotoPost(FacebookPhotoPost& post);

class ISocialService {
 public:
  virtual ~ISocialService() = default;
  // Whether a service is there to link an account with at all.
  virtual bool IsAvailable() const = 0;
  virtual bool Start(std::int32_t option) = 0;
  virtual void Stop() = 0;
  virtual SocialRequest EnableApplication(const FacebookLogin& login) = 0;
  virtual SocialRequest PostPhoto(const FacebookPhotoPost& post) = 0;
  // kSocialResultPending while the request runs (or for no request), then its result.
  virtual std::int32_t Result(SocialRequest request) = 0;
  virtual void Cancel(SocialRequest request) = 0;
  // The per-frame wake-up while a box is open.
  virtual void Update() = 0;
};

// The installed service, or the "not linked" default.
ISocialService& GetSocialService();
// Installs a service (null restores the default); answers the one installed before (null for
// the default).
ISocialService* SetSocialService(ISocialService* service);

// The waiting boxes' calls on the installed service.
bool StartFacebookService(std::int32_t option);
void StopFacebookService();
SocialRequest StartFacebookEnableApplication(const FacebookLogin& login);
SocialRequest StartFacebookPhotoPost(const FacebookPhotoPost& post);
std::int32_t GetFacebookResult(SocialRequest request);
void CancelFacebookRequest(SocialRequest request);
std::int32_t UpdateFacebookService();
