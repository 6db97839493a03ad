// The photo mode's posting: a saved picture read whole and sent with the comment through the
// post-photo waiting box, the waiting boxes' outcome codes and text animation, and the
// message the player sees for each outcome.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct FacebookPhotoPost;
class CSystemOptions;

namespace photo_post {
// The comment's UTF-8 form in the post, without its terminator.
inline constexpr std::size_t kMessageBytes = 512;
// The picture cannot be found, or no memory holds it.
inline constexpr std::int32_t kPictureMissingMsg = 17516;
// The picture cannot be read whole.
inline constexpr std::int32_t kPictureUnreadableMsg = 17515;
// The posting kind's refusal while the account is not linked.
inline constexpr std::int32_t kNotLinkedMsg = 17531;
// The waiting boxes' animation: a new text every 30 frames, a cycle of 150.
inline constexpr std::int32_t kWaitTextFrames = 30;
}  // namespace photo_post

// The waiting boxes' ends as their runners report them.
enum class FacebookBoxKind : std::int32_t { kEnableApplication, kPostPhoto };

// The text animation of a waiting box: Step runs once a frame and answers the index of the
// wait text (GetWaitText: "Posting" 0..4, "Querying" 5..9) to show, or -1 when it stays.
class CFacebookWaitAnimation {
 public:
  explicit CFacebookWaitAnimation(FacebookBoxKind kind) : base_(BaseText(kind)) {}
  std::int32_t Step();
  static std::int32_t BaseText(FacebookBoxKind kind) {
    return kind == FacebookBoxKind::kPostPhoto ? 0 : 5;
  }

 private:
  std::int32_t base_;
  std::int32_t frame_ = 0;
};

// The runner's outcome from the box's modal result and the request's result (-1: none).
std::int32_t FacebookBoxOutcome(FacebookBoxKind kind, std::int32_t modalResult,
                                std::int32_t requestResult);
// The message the poster shows for the post-photo box's outcome.
std::int32_t PostOutcomeMessage(std::int32_t outcome);

// The comment's CP1252 text as UTF-8 of at most 512 bytes, cut before a character that
// would not fit whole.
std::string PostMessageUtf8(std::string_view cp1252);

// Runs the post-photo waiting box over the record; the outcome code.
using PhotoPostRunner = std::function<std::int32_t(const FacebookPhotoPost&)>;

struct PostScreenshotResult {
  // 0 the box ran, -1 no picture, -2 no memory, -3 the picture does not read whole.
  std::int32_t status = 0;
  std::int32_t outcome = -1;
  // The message to show (PostOutcomeMessage, or the picture's failure).
  std::int32_t messageId = 0;
  // Posted: the photo mode closes at its next update.
  bool posted = false;
};

// Reads the picture at path (a game file name) whole and posts it under fileName with the
// comment and the options' account through runBox; the account fields are wiped once the box
// has returned. Nothing is posted unless every byte of the picture was read.
PostScreenshotResult PostScreenshotFile(const std::string& path, const std::string& fileName,
                                        std::string_view comment, const CSystemOptions& options,
                                        const PhotoPostRunner& runBox);
