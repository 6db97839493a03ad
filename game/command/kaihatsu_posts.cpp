// Noting and releasing development posts around an order's set-up.
#include "game/command/kaihatsu_posts.h"

#include "game/world/bases/kyoten.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/bases/base_posts.h"
#include "game/world/sim_presentation.h"

#include <array>

namespace {
// Remembers which bases have the chosen officers as development officer, then replaces those still
// in post; a separate question lets the player refuse such an officer beforehand.
constexpr std::int32_t kKaihatsuLeavingQuestion = 17605;
}  // namespace

KaihatsuPostRelease::KaihatsuPostRelease(const GameList<CBushou*>& officers) {
  for (CBushou* officer : officers) {
    if (officer == nullptr || !officer->IsKaihatsuBushou()) continue;
    posts_.push_back({AsKyoten(officer->GetLocationObject()), officer});
  }
}

void KaihatsuPostRelease::Release() const {
  for (const Post& post : posts_) {
    // The base may be null, or may have changed its officer since the constructor ran; such a post
    // is left alone.
    if (post.base == nullptr || post.base->GetKaihatsuBushou() != post.officer) continue;
    // The post is emptied first, so the pick starts from a vacant one.
    post.base->SetKaihatsuBushou(nullptr);
    PickKaihatsuBushou(post.base);
  }
}

bool AcceptKaihatsuBushouLeaving(const CBushou* officer) {
  if (officer == nullptr || !officer->IsKaihatsuBushou()) return true;
  const std::array<MsgArg, 1> args = {MsgArg::Of(officer)};
  return GetSimPresentation().Ask(kKaihatsuLeavingQuestion, args, 0) == 1;
}
