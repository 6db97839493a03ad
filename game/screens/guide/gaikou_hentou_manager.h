// CGaikouHentouManager: the officers' speech balloons. A pool of 64 balloons made once at
// start-up (a row of the start-up hook table) and kept to shutdown, handed out one per
// speaking officer and kept in a list of the balloons in use, in the order their lines came.
// The game-view screen drives it through its reply-window slot (update, post-update, draw, a
// right click, closing all); the engagements' spoken lines reach it through the program's
// engagement view (SpeakKaisenLine), the army units' reports through the units' report view
// it installs, and the map
// plates anchor and hold back its balloons through the answers it gives the plate manager
// while both exist. It reads the world and never changes it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/core/node_pool.h"
#include "game/screens/view/game_view_companions.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CButai;
class CFukidashiWidget;
class CMapObject;
class IMapPlateBalloons;
class draw_element;
class widget;

namespace fukidashi {
inline constexpr int32_t kPoolSize = 64;
// System option 43 at this value lets a right click dismiss the balloons under it.
inline constexpr int32_t kRightClickOption = 43;
}  // namespace fukidashi

class CGaikouHentouManager final : public IReplyWindows {
 public:
  // Makes the manager and its 64 balloons unless it exists, and gives the plate manager, when
  // there is one, its balloon answers; true when it exists.
  static bool Create();
  static void Destroy();
  static CGaikouHentouManager* Instance();
  // An engagement's spoken line n (the unit report text of kind n, with the speaker and the
  // one he addresses) in the speaker's balloon over the unit; nothing without the manager.
  static void SpeakKaisenLine(const CButai* unit, std::int32_t line, const CBushou* speaker,
                              const CBushou* addressee);
  // What the map plates ask of the balloons, answered by the manager while it exists (no
  // balloon otherwise).
  static IMapPlateBalloons& PlateAnswers();

  // Shows a line for the speaker: his balloon again (restarted) or the first free one; with
  // all 64 in use the line is dropped. Nothing without a text or a speaker.
  void ShowBalloon(const char* text, const CBushou* speaker, const CMapObject* source);

  // Frees the balloons whose source left play and ages the unattached ones; the balloons
  // freed before the pass leave the list.
  void Update() override;
  void PostUpdate() override;
  // The unattached balloons that are shown.
  void Draw() override;
  // With option 43 on, frees every balloon under the screen point.
  void DismissAt(CPoint point);
  void OnRightClick(CPoint point) override { DismissAt(point); }
  // Frees every balloon and empties the list.
  void ResetAll();
  void CloseAll() override { ResetAll(); }

  bool IsBalloonShown(const CBushou* officer) const;
  bool HasBalloon(const CBushou* officer) const;
  // The officer's balloon has no parent widget.
  bool HasLooseBalloon(const CBushou* officer) const;
  CFukidashiWidget* FindBalloon(const CBushou* officer) const;
  // Balloons in the list that have a speaker.
  int32_t CountActive() const;
  // Pool balloon 0..63, null outside.
  CFukidashiWidget* GetBalloon(int32_t index) const;
  // Entries of the list, freed ones included until the next update.
  std::size_t ListedCount() const { return active_.size(); }

  void SetSuppressed(const CBushou* officer, bool suppressed);
  // The officer's balloon follows the element and is shown.
  void SetAnchor(draw_element* anchor, const CBushou* officer);
  // The officer's balloon becomes the parent's child at its screen position.
  void AttachTo(widget* parent, const CBushou* officer);
  // Every balloon under the parent leaves it, hidden.
  void DetachFrom(widget* parent);

  ~CGaikouHentouManager();

 private:
  CGaikouHentouManager();

  std::array<std::unique_ptr<CFukidashiWidget>, fukidashi::kPoolSize> pool_;
  GameList<CFukidashiWidget*> active_;
};
