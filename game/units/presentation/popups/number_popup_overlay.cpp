// The number popups and their pool.
#include "game/units/presentation/popups/number_popup_overlay.h"

#include "engine/gfx/graphics_device.h"
#include "game/core/bucketed_node_pool.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/image_element.h"
#include "game/world/turn/turn_predicates.h"

#include <algorithm>
#include <new>

namespace np = number_popups;

// Digits are filled from the right, so a long value loses its leading ones: 1234567 shows 34567.
NumberPopupDigits SplitPopupDigits(std::int32_t value) {
  NumberPopupDigits out;
  // A loss is shown as a number of soldiers: nothing below zero.
  std::int32_t rest = std::max(value, 0);
  std::int32_t count = 1;
  for (std::int32_t v = rest; v >= 10; v /= 10) ++count;
  out.count = std::min(count, np::kDigits);
  for (std::int32_t i = out.count - 1; i >= 0; --i) {
    out.digits[std::size_t(i)] = rest % 10;
    rest /= 10;
  }
  return out;
}

// The digit drops in from 24 pixels above its place, overshoots to 8 below it at 100 ms and
// settles by 200 ms. At p = 50 the alpha is 127 and the offset -8; at p = 150 they are 255 and 4.
// A negative phase means the digit has not started.
PopupDigitLook PopupDigitLookAt(std::int32_t p) {
  if (p < 0) return {0, 0};
  if (p < 100) return {p * 255 / 100, p * 32 / 100 - 24};
  if (p < 200) return {255, (100 - p) * 8 / 100 + 8};
  return {255, 0};
}

// Falls linearly from 255 at 800 ms to 0 at 1500 ms. At 1150 ms it is 255 - 127 = 128. The lower
// bound holds for ages past the lifetime.
std::int32_t PopupFadeAlpha(std::int32_t age) {
  if (age <= np::kFadeStartMs) return 255;
  return std::max(255 + (np::kFadeStartMs - age) * 255 / (np::kLifetimeMs - np::kFadeStartMs), 0);
}

// ---- One popup ---------------------------------------------------------------------------

void CNumberPopup::Init() {
  if (widget_ != nullptr) return;
  widget_ = new part_widget(nullptr, 0, 0, np::kWidth, np::kHeight);
  // The picture set here is only a placeholder, since Show picks the image of each digit it
  // displays.
  for (std::int32_t i = 0; i < np::kDigits; ++i)
    widget_->AddPart(new image_element(np::kAlternateDigitImage), nullptr, false, true);
  widget_->Initialize();
  widget_->SetHidden(true);
}

void CNumberPopup::Release() {
  if (widget_ == nullptr) return;
  // Takes the widget out of the HUD before it is deleted.
  Detach();
  delete widget_;
  widget_ = nullptr;
}

// Needs Init first, as the widget is used unchecked. Popups are reused, so the state left by the
// previous number is reset here.
void CNumberPopup::Show(std::int32_t value, const Vector4& at, bool alternate, widget* hud) {
  alive_ = true;
  worldPos_ = at;
  anchor_ = np::kNoAnchor;
  age_ = 0;
  const std::int32_t base = alternate ? np::kAlternateDigitImage : np::kNormalDigitImage;
  const NumberPopupDigits digits = SplitPopupDigits(value);
  digitCount_ = digits.count;
  for (std::int32_t i = 0; i < np::kDigits; ++i) {
    const bool shown = i < digitCount_;
    widget_->SetPartVisible(i, shown);
    // The last digit starts first. Three digits get -300, -200 and -100, so the rightmost starts
    // after 100 ms and the leftmost after 300 ms.
    digitPhase_[std::size_t(i)] = (i - digitCount_) * np::kDigitDelayMs;
    if (!shown) continue;
    auto* digit = static_cast<image_element*>(widget_->GetPart(i));
    // The pictures of 0 to 9 have consecutive ids, so a normal 7 is 31307 + 7 = 31314.
    digit->SetImage(base + digits.digits[std::size_t(i)]);
    digit->SetAlpha(255);
  }
  // Decided once per showing. The popup stays under the HUD until Detach, even if the battle ends
  // earlier.
  inHud_ = hud != nullptr && IsKaisenRunning();
  if (inHud_) {
    widget_->layer = np::kHudLayer;
    widget_->Reparent(hud);
  }
  widget_->SetHidden(false);
}

// Only the age doubles in a battle. The digits bounce at normal speed while the popup lasts about
// 750 ms.
void CNumberPopup::Update(std::uint32_t elapsed, bool battleRunning) {
  for (std::int32_t& phase : digitPhase_) phase += std::int32_t(elapsed);
  age_ += std::int32_t(battleRunning ? 2 * elapsed : elapsed);
  if (age_ > np::kLifetimeMs) Detach();
}

void CNumberPopup::Draw(const MapScreenView& view) {
  CPoint screen = anchor_;
  if (anchor_ == np::kNoAnchor) {
    const gfx9::POINT p = WorldToScreen(view, worldPos_);
    screen = {p.x, p.y};
  }
  // Half of the 12-pixel step per digit centres the number: three digits shift it left by 18. It
  // starts 24 pixels above the point and has risen 20 more at 1500 ms.
  const CPoint at{screen.x - 6 * digitCount_, screen.y - 14 * age_ / 1024 - 24};
  widget_->MoveToScreenPosition(at);
  for (std::int32_t i = 0; i < digitCount_; ++i) {
    PopupDigitLook look = PopupDigitLookAt(digitPhase_[std::size_t(i)]);
    if (age_ > np::kFadeStartMs) look.alpha = PopupFadeAlpha(age_);
    draw_element* digit = widget_->GetPart(i);
    digit->SetPosition(float(at.x + i * np::kDigitStep), float(at.y + look.yOffset));
    digit->SetAlpha(std::uint8_t(look.alpha));
    digit->Layout(nullptr);
  }
  if (!inHud_) widget_->Draw();
}

// Only marks the popup as ended. Its node stays in the shown list until the overlay's Update or
// DetachAll takes it back.
void CNumberPopup::Detach() {
  if (widget_ != nullptr) {
    if (inHud_) {
      widget_->Reparent(nullptr);
      widget_->layer = np::kPlainLayer;
    }
    widget_->SetHidden(true);
  }
  inHud_ = false;
  alive_ = false;
}

// ---- The pool ----------------------------------------------------------------------------

bool CNumberPopupOverlay::Init(obgl::IMemoryAllocator* allocator, std::uint32_t count) {
  Release();
  if (allocator == nullptr) return false;
  void* block = allocator->Allocate(sizeof(CNumberPopup) * count, kManagerPoolTag);
  if (block == nullptr) return false;
  // The members are set only after both allocations succeed, so a failure here must give the block
  // back itself.
  if (pool_.Init(count, allocator) == 0) {
    pool_.Release();
    allocator->Free(block);
    return false;
  }
  allocator_ = allocator;
  block_ = static_cast<CNumberPopup*>(block);
  // Every node is bound to its popup once; the whole list then goes free in block order.
  for (std::uint32_t i = 0; i < count; ++i) {
    // The block is raw memory, so each popup is constructed in place and Release has to call the
    // destructors itself.
    CNumberPopup* popup = new (&block_[i]) CNumberPopup();
    popup->Init();
    pool_.Take(true)->payload = popup;
  }
  pool_.Clear();
  return true;
}

// The order matters: the destructors need the block, and their count comes from the pool's
// capacity, so both go only afterwards.
void CNumberPopupOverlay::Release() {
  if (block_ == nullptr) return;
  for (std::uint32_t i = 0; i < pool_.Capacity(); ++i) block_[i].~CNumberPopup();
  pool_.Release();
  allocator_->Free(block_);
  allocator_ = nullptr;
  block_ = nullptr;
}

void CNumberPopupOverlay::SpawnNumberPopup(std::int32_t value, const Vector4& at, bool alternate) {
  PopupPool::Node* node = pool_.Take(true);
  // With no free popup the new number is dropped, and those already shown are left alone.
  if (node == nullptr) return;
  node->payload->Show(value, at, alternate, hud_);
}

void CNumberPopupOverlay::Update(std::uint32_t deltaMs) {
  const bool battleRunning = IsKaisenRunning();
  for (PopupPool::Node* node = pool_.Head(); node != nullptr; node = node->next)
    if (node->payload->IsAlive()) node->payload->Update(deltaMs, battleRunning);
  for (PopupPool::Node* node = pool_.Head(); node != nullptr;) {
    // The next link is read before Unlink, which takes the node out of this list.
    PopupPool::Node* next = node->next;
    if (!node->payload->IsAlive()) pool_.Unlink(node);
    node = next;
  }
}

// A popup detached since the last Update is still in the list, so the alive check skips it.
void CNumberPopupOverlay::Draw(const MapScreenView& view) {
  for (const PopupPool::Node* node = pool_.Head(); node != nullptr; node = node->next)
    if (node->payload->IsAlive()) node->payload->Draw(view);
}

void CNumberPopupOverlay::Draw() {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || root->GetDevice() == nullptr || pool_.Head() == nullptr) return;
  Draw(MakeMapScreenView(root->GetCamera(), root->GetDevice()->GetViewport()));
}

// Detaching comes before Clear, which empties the list the loop walks. Otherwise widgets under the
// HUD would stay there.
void CNumberPopupOverlay::DetachAll() {
  for (PopupPool::Node* node = pool_.Head(); node != nullptr; node = node->next)
    node->payload->Detach();
  pool_.Clear();
}

CNumberPopupOverlay& GetNumberPopupOverlay() {
  static CNumberPopupOverlay overlay;
  return overlay;
}
