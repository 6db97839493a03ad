// The two waiting boxes of the social-network service: each starts the service and one
// request when it opens, polls the request once a frame while "Querying" or "Posting" runs
// through its dots, offers a cancel button (and the N key), and stops the service when it
// closes. The runners answer the outcome code of FacebookBoxOutcome.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/photo/photo_post.h"
#include "game/ui/dialogs/message_box.h"
#include "game/ui/social/social_service.h"

class message_body;

class CFacebookWaitDlg : public message_box {
 public:
  static constexpr CSize kBoxSize{476, 118};
  static constexpr CPoint kCancelBar{186, 67};
  // The choice bar shows its cancel button alone.
  static constexpr uint32_t kCancelMask = 0x10;

  CFacebookWaitDlg(FacebookBoxKind kind, std::int32_t callerOption, std::int32_t frameChoice);

  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void OnKeyUp(const input_event& event) override;
  void OnChoice(int32_t index) override;

  FacebookBoxKind GetKind() const { return kind_; }
  std::int32_t GetRequestResult() const { return request_result_; }
  message_body* GetText() const { return text_; }

 protected:
  virtual SocialRequest StartRequest() = 0;

 private:
  void FailToStart();
  void TakeResult(std::int32_t resultCode);

  FacebookBoxKind kind_;
  CFacebookWaitAnimation animation_;
  message_body* text_ = nullptr;
  SocialRequest request_ = kNoSocialRequest;
  std::int32_t request_result_ = kSocialResultPending;
};

class CFacebookPostPhotoDlg final : public CFacebookWaitDlg {
 public:
  CFacebookPostPhotoDlg(const FacebookPhotoPost& post, std::int32_t callerOption,
                        std::int32_t frameChoice)
      : CFacebookWaitDlg(FacebookBoxKind::kPostPhoto, callerOption, frameChoice), post_(post) {}

 protected:
  SocialRequest StartRequest() override { return StartFacebookPhotoPost(post_); }

 private:
  const FacebookPhotoPost& post_;
};

class CFacebookEnableAppDlg final : public CFacebookWaitDlg {
 public:
  CFacebookEnableAppDlg(std::int32_t callerOption, std::int32_t frameChoice)
      : CFacebookWaitDlg(FacebookBoxKind::kEnableApplication, callerOption, frameChoice) {}

 protected:
  // The account of the active system options.
  SocialRequest StartRequest() override;
};

// Run the boxes modally; extras are drawn on top of the box.
std::int32_t RunFacebookPostPhotoDlg(const FacebookPhotoPost& post,
                                     const std::vector<widget*>* extras = nullptr,
                                     std::int32_t callerOption = 0, std::int32_t frameChoice = 0);
std::int32_t RunFacebookEnableAppDlg(const std::vector<widget*>* extras = nullptr,
                                     std::int32_t callerOption = 1, std::int32_t frameChoice = 1);
