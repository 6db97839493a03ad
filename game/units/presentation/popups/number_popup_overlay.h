// Numbers that rise over the map where something happened (soldiers a battle unit lost,
// soldiers a base gained): a fixed pool of 512 popups, each a 60 x 24 widget of up to five
// digit pictures that bounce in one after another, float up and fade out over 1.5 s (twice
// as fast while a field battle runs). The scene updates and draws the pool every frame.
#pragma once

#include "engine/core/memory_allocator.h"
#include "engine/math/matrix_builders.h"
#include "game/core/bucketed_node_pool.h"
#include "lib/owinsys/types/geometry.h"

#include <array>
#include <cstdint>

class part_widget;
class widget;
struct MapScreenView;

namespace number_popups {
inline constexpr std::uint32_t kPoolSize = 512;
inline constexpr std::int32_t kDigits = 5;
inline constexpr std::int32_t kWidth = 60;
inline constexpr std::int32_t kHeight = 24;
inline constexpr std::int32_t kDigitStep = 12;
inline constexpr std::int32_t kNormalDigitImage = 31307;
inline constexpr std::int32_t kAlternateDigitImage = 31317;
inline constexpr std::int32_t kLifetimeMs = 1500;
inline constexpr std::int32_t kFadeStartMs = 800;
inline constexpr std::int32_t kDigitDelayMs = 100;
// The layer of a popup shown under the main HUD.
inline constexpr std::int8_t kHudLayer = 0x60;
inline constexpr std::int8_t kPlainLayer = 64;
// The screen point that means "no anchor": the popup follows its world position.
inline constexpr CPoint kNoAnchor{-10000, -10000};
}  // namespace number_popups

// The digits a value shows: at most five, the last ones of a longer value; a value below
// 1 shows the single digit 0 (negative values are not numbers of soldiers).
struct NumberPopupDigits {
  std::int32_t count = 1;
  std::array<std::int32_t, number_popups::kDigits> digits{};
};
NumberPopupDigits SplitPopupDigits(std::int32_t value);

// One digit's look at phase p (ms since its start): alpha 0..255 and a y offset.
struct PopupDigitLook {
  std::int32_t alpha = 0;
  std::int32_t yOffset = 0;
};
PopupDigitLook PopupDigitLookAt(std::int32_t phase);
// The alpha every digit is capped to at the popup's age.
std::int32_t PopupFadeAlpha(std::int32_t age);

class CNumberPopup {
 public:
  CNumberPopup() = default;
  CNumberPopup(const CNumberPopup&) = delete;
  CNumberPopup& operator=(const CNumberPopup&) = delete;
  virtual ~CNumberPopup() { Release(); }

  // Builds the hidden widget with its five digit pictures.
  virtual void Init();
  virtual void Release();
  // Ages the popup by `elapsed` ms (twice that in a running battle); past its lifetime it
  // detaches.
  virtual void Update(std::uint32_t elapsed, bool battleRunning);
  // Places the digits over the projection of its world position (or its anchor); draws
  // the widget unless the HUD does.
  virtual void Draw(const MapScreenView& view);
  virtual bool IsAlive() const { return alive_; }
  // Hidden and out of the HUD.
  virtual void Detach();

  // Shows the value at the world position; under `hud` (the main HUD's widget, or null)
  // when a battle runs.
  void Show(std::int32_t value, const Vector4& at, bool alternate, widget* hud);

  bool InHud() const { return inHud_; }
  const Vector4& WorldPos() const { return worldPos_; }
  std::int32_t Age() const { return age_; }
  std::int32_t DigitCount() const { return digitCount_; }
  std::int32_t DigitPhase(std::int32_t i) const { return digitPhase_[std::size_t(i)]; }
  part_widget* Widget() const { return widget_; }

 private:
  bool alive_ = false;
  bool inHud_ = false;
  Vector4 worldPos_{0.0f, 0.0f, 0.0f, 1.0f};
  CPoint anchor_ = number_popups::kNoAnchor;
  part_widget* widget_ = nullptr;
  std::int32_t age_ = 0;
  std::int32_t digitCount_ = 0;
  std::array<std::int32_t, number_popups::kDigits> digitPhase_{};
};

class CNumberPopupOverlay {
 public:
  // The free and shown popups are the pool's two lists; each node names one popup of the
  // block for good.
  using PopupPool = CNodeListPool<CNumberPopup*>;

  CNumberPopupOverlay() = default;
  CNumberPopupOverlay(const CNumberPopupOverlay&) = delete;
  CNumberPopupOverlay& operator=(const CNumberPopupOverlay&) = delete;
  virtual ~CNumberPopupOverlay() { Release(); }

  // `count` popups in one block of the allocator and the pool's nodes; false when either
  // allocation fails (nothing is kept then).
  virtual bool Init(obgl::IMemoryAllocator* allocator, std::uint32_t count);
  // Every popup's widget goes, then the block and the nodes.
  virtual void Release();

  // The next free popup shows the value at the position; nothing when all are shown.
  void SpawnNumberPopup(std::int32_t value, const Vector4& at, bool alternate);
  // Ages the shown popups and takes back those that ended.
  void Update(std::uint32_t deltaMs);
  // Draws the shown popups through the stage's camera and viewport (nothing without a
  // stage), or through the given view.
  void Draw();
  void Draw(const MapScreenView& view);
  // Every popup detached and returned to the free list.
  void DetachAll();

  // The widget popups spawned in a running battle go under (null: the overlay draws them).
  void SetHudParent(widget* hud) { hud_ = hud; }

  bool IsInitialized() const { return block_ != nullptr; }
  std::uint32_t ActiveCount() const { return pool_.Count(); }
  std::uint32_t Capacity() const { return pool_.Capacity(); }
  // The shown popups in the order they were spawned (walk the nodes' next links).
  const PopupPool::Node* FirstActiveNode() const { return pool_.Head(); }
  CNumberPopup* FirstActive() const {
    return pool_.Head() != nullptr ? pool_.Head()->payload : nullptr;
  }
  CNumberPopup* LastActive() const {
    return pool_.Tail() != nullptr ? pool_.Tail()->payload : nullptr;
  }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  CNumberPopup* block_ = nullptr;
  PopupPool pool_;
  widget* hud_ = nullptr;
};

// The one overlay of the program.
CNumberPopupOverlay& GetNumberPopupOverlay();
