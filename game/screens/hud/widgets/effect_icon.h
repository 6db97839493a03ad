// CTacEffIcon: a 32 x 32 icon of a tactic effect over its frame, with an optional darkening
// mask gauge that shows how much of the effect remains. CHoverLabel: a text over a
// background picture that tells listeners when the pointer enters and leaves it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

class CKaisenButai;
class image_element;
class mask_gauge_element;
class part_widget;
class text_element;

namespace widget_type {
inline constexpr int32_t kEffectWidget = 34;
}  // namespace widget_type

namespace effect_icon {
inline constexpr int32_t kSize = 32;
inline constexpr int32_t kEffectCount = 32;
// A unit's confusion, which the unit trays show as the effect after the tactic effects, has
// the picture after the last effect icon.
inline constexpr int32_t kConfusionEffect = 32;
inline constexpr int32_t kConfusionImage = 32206;
inline constexpr int32_t kFrameImage = 32232;
inline constexpr int32_t kPlaceholderImage = 32182;
inline constexpr int32_t kStyledImage = 21271;
// The gauge's base picture while the effect's record has its flag set, and while not; the
// mask it darkens through.
inline constexpr int32_t kGaugeFlagged = 32263;
inline constexpr int32_t kGaugePlain = 32262;
inline constexpr int32_t kGaugeMask = 30920;
}  // namespace effect_icon

class CTacEffIcon : public widget {
 public:
  // No effect yet; the gauge and the styled frame as asked; setupFlags go to the widget.
  CTacEffIcon(widget* parent, int32_t x, int32_t y, bool withGauge, uint32_t setupFlags,
              bool styled);
  // An icon of a unit's effect: with a gauge for a unit, none without one.
  CTacEffIcon(widget* parent, int32_t x, int32_t y, const CKaisenButai* subject, int32_t effect);

  int32_t GetTypeId() const override { return widget_type::kEffectWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kEffectWidget || widget::IsKindOf(id);
  }
  void Initialize() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  // The icon of an effect 0..31 or of the confusion (32); -1 for an effect without one (and
  // outside the range).
  static int32_t GetEffectImage(int32_t effect);
  // Shows the effect's icon (the parts hide for an effect without one) and, with a gauge,
  // darkens it by the part of the effect used: level int((1 - fill) x 255), fill clamped to
  // 0..1, untouched while the fill stays. True when the effect has an icon.
  bool SetEffect(int32_t effect, float fill);

  void SetEnterCallback(widget_callback function, void* user) { enter_ = {function, user}; }
  void SetLeaveCallback(widget_callback function, void* user) { leave_ = {function, user}; }

  int32_t Effect() const { return effect_; }
  bool HasGauge() const { return hasGauge_; }
  // Null without a gauge or before Initialize.
  mask_gauge_element* Gauge() const { return gauge_; }
  part_widget* Parts() const { return parts_; }

 private:
  struct Callback {
    widget_callback function = nullptr;
    void* user = nullptr;
  };

  Callback enter_;
  Callback leave_;
  part_widget* parts_ = nullptr;
  mask_gauge_element* gauge_ = nullptr;
  float fill_ = -1.0f;
  int32_t effect_ = -1;
  bool hasGauge_;
  bool styled_;
};

class CHoverLabel : public widget {
 public:
  struct Setup {
    widget* parent;
    int32_t x, y, width, height;
    int32_t imageId;
    const char* text;
  };
  explicit CHoverLabel(const Setup& setup);
  ~CHoverLabel() override;

  int32_t GetTypeId() const override { return widget_type::kEffectWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kEffectWidget || widget::IsKindOf(id);
  }
  void PostUpdate() override;
  void Draw() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void MoveBy(CPoint delta, bool moveSelf) override;

  // Each fires with the label.
  widget_signal sig_enter;
  widget_signal sig_leave;

  const std::string& GetText() const { return text_; }
  const text_element& TextElement() const { return *label_; }
  const image_element& Background() const { return *background_; }

 private:
  std::unique_ptr<image_element> background_;
  std::unique_ptr<text_element> label_;
  std::string text_;
  int32_t imageId_;
};
