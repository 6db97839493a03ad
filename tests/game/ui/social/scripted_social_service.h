// A social service for tests: it counts every call, keeps the last posted record's fields
// (copied, the message as text) and ends each request with a scripted result after a given
// number of polls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/ui/social/social_service.h"

namespace social_test {

class ScriptedSocialService final : public ISocialService {
 public:
  bool available = true;
  bool startSucceeds = true;
  bool requestStarts = true;
  // The request's result and the polls that answer "pending" before it.
  std::int32_t result = 0;
  std::int32_t pendingPolls = 0;

  std::int32_t starts = 0;
  std::int32_t stops = 0;
  std::int32_t enables = 0;
  std::int32_t posts = 0;
  std::int32_t polls = 0;
  std::int32_t cancels = 0;
  std::int32_t updates = 0;
  bool running = false;
  std::string postedMessage;
  std::string postedFileName;
  std::string postedLogin;
  std::string postedPassword;
  std::int32_t postedKind = 0;
  std::int32_t postedSize = 0;
  std::int32_t postedChunk = 0;
  std::vector<std::uint8_t> postedData;

  bool IsAvailable() const override { return available; }
  bool Start(std::int32_t) override {
    ++starts;
    running = startSucceeds;
    return startSucceeds;
  }
  void Stop() override {
    ++stops;
    running = false;
  }
  SocialRequest EnableApplication(const FacebookLogin&) override {
    ++enables;
    return requestStarts && running ? 7 : kNoSocialRequest;
  }
  SocialRequest PostPhoto(const FacebookPhotoPost& post) override {
    ++posts;
    postedMessage = post.message != nullptr ? post.message : "";
    postedFileName = post.fileName;
    postedLogin = post.loginName;
    postedPassword = post.password;
    postedKind = post.pictureKind;
    postedSize = post.pictureSize;
    postedChunk = post.chunkSize;
    postedData.assign(post.pictureData, post.pictureData + post.pictureSize);
    return requestStarts && running ? 9 : kNoSocialRequest;
  }
  std::int32_t Result(SocialRequest) override {
    ++polls;
    if (pendingPolls > 0) {
      --pendingPolls;
      return kSocialResultPending;
    }
    return result;
  }
  void Cancel(SocialRequest) override { ++cancels; }
  void Update() override { ++updates; }
};

// Installs the service for a test's scope and puts back the one it replaced.
class ScopedSocialService {
 public:
  explicit ScopedSocialService(ISocialService& service) : previous_(SetSocialService(&service)) {}
  ~ScopedSocialService() { SetSocialService(previous_); }
  ScopedSocialService(const ScopedSocialService&) = delete;
  ScopedSocialService& operator=(const ScopedSocialService&) = delete;

 private:
  ISocialService* previous_;
};

}  // namespace social_test
