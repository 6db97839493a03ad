/*
 * Turns a saved picture and its comment into a post record, hands that to a runner for the waiting
 * box, and maps the codes that come back to a message for the player. PostScreenshotFile checks
 * the file, reads it whole, fills the record, runs the box, wipes the record and looks up the
 * message. FacebookBoxOutcome reduces a box's two results to one small code, which
 * PostOutcomeMessage translates. The text animation stands apart from this path and only paces the
 * waiting box.
 */
#include "game/screens/photo/photo_post.h"

#include <new>
#include <vector>

#include "game/save/system_options.h"
#include "game/ui/social/social_service.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/file/file_status.h"
#include "platform/text/code_page.h"

namespace {

struct OutcomeMessage {
  std::int32_t outcome;
  std::int32_t messageId;
};
constexpr OutcomeMessage kOutcomeMessages[] = {
    {0, 17521}, {1, 19433}, {2, 19432}, {3, 17599}, {4, 17517}, {6, 17518},
};
constexpr std::int32_t kOtherOutcomeMsg = 17520;

// The length of the UTF-8 sequence a lead byte starts.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  return 4;
}

}  // namespace

std::int32_t CFacebookWaitAnimation::Step() {
  if (frame_ % photo_post::kWaitTextFrames != 0) {
    ++frame_;
    return -1;
  }
  const std::int32_t step = frame_ / photo_post::kWaitTextFrames;
  if (step >= 5) {
    // The call at frame 150 doubles as frame 0 of the next cycle, so the counter goes on from 1.
    // For kPostPhoto, frames 0, 30, 60, 90 and 120 answer 0 to 4, and frame 150 answers 0 again.
    frame_ = 1;
    return base_;
  }
  ++frame_;
  return base_ + step;
}

std::int32_t FacebookBoxOutcome(FacebookBoxKind kind, std::int32_t modalResult,
                                std::int32_t requestResult) {
  if (modalResult == 1) return 2;
  if (modalResult == 2) return 3;
  // Still running when the box closed; the enable request's own -1 (stopped while waiting
  // for the login answer) reads the same.
  if (requestResult == kSocialResultPending) return 1;
  if (requestResult == 0) return 0;
  if (requestResult == 1) return 4;
  if (kind == FacebookBoxKind::kEnableApplication) return 6;
  // For a photo post, a request result of 3 gives 7, which has no row in kOutcomeMessages and ends
  // as message 17520; 2 or 5 gives 6, message 17518.
  return requestResult == 2 || requestResult == 5 ? 6 : 7;
}

std::int32_t PostOutcomeMessage(std::int32_t outcome) {
  for (const OutcomeMessage& row : kOutcomeMessages)
    if (row.outcome == outcome) return row.messageId;
  return kOtherOutcomeMsg;
}

std::string PostMessageUtf8(std::string_view cp1252) {
  std::string utf8 = plat::text::Cp1252ToUtf8(cp1252);
  if (utf8.size() <= photo_post::kMessageBytes) return utf8;
  std::size_t end = 0;
  while (end < utf8.size()) {
    const std::size_t next = end + Utf8SequenceLength(static_cast<unsigned char>(utf8[end]));
    // With 511 ASCII characters followed by a two-byte one, next is 513, so the text ends at 511
    // bytes and no half character is sent.
    if (next > photo_post::kMessageBytes) break;
    end = next;
  }
  utf8.resize(end);
  return utf8;
}

PostScreenshotResult PostScreenshotFile(const std::string& path, const std::string& fileName,
                                        std::string_view comment, const CSystemOptions& options,
                                        const PhotoPostRunner& runBox) {
  PostScreenshotResult result;
  CFileStatus status;
  if (GetFileStatus(path, status) == 0) {
    result.status = -1;
    result.messageId = photo_post::kPictureMissingMsg;
    return result;
  }
  std::vector<std::uint8_t> picture;
  try {
    picture.resize(static_cast<std::size_t>(status.size));
  } catch (const std::bad_alloc&) {
    result.status = -2;
    result.messageId = photo_post::kPictureMissingMsg;
    return result;
  }
  CFileObject file;
  // A failed open, a size beyond the 32-bit read count and a short read all end as status -3. The
  // size test comes before the read so that the cast below cannot truncate.
  const bool opened = file.Open(path, file_open_mode::kRead) != 0;
  // A short read would post whatever the buffer held beyond the bytes that arrived.
  const bool whole =
      opened && status.size <= std::uint64_t(INT32_MAX) &&
      file.Read(picture.data(), std::int32_t(picture.size())) == std::int32_t(picture.size());
  file.Close();
  if (!whole) {
    result.status = -3;
    result.messageId = photo_post::kPictureUnreadableMsg;
    return result;
  }

  const std::string message = PostMessageUtf8(comment);
  FacebookPhotoPost post;
  post.fileName = fileName;
  post.loginName = options.GetAccountName();
  post.password = options.GetAccountCredential();
  post.message = message.c_str();
  post.pictureKind = 1;
  post.pictureSize = std::int32_t(picture.size());
  // This points into the local vector, which must stay unchanged until runBox returns.
  post.pictureData = picture.data();
  post.chunkSize = post.pictureSize;
  result.outcome = runBox(post);
  WipeFacebookPhotoPost(post);
  result.messageId = PostOutcomeMessage(result.outcome);
  result.posted = result.outcome == 0;
  return result;
}
