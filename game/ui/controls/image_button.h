// image_button: the button the game shows. One draw element (a single picture, a
// three-slice bar or a nine-slice frame) whose picture follows the button state out of six
// state image ids, an optional text label whose style follows the state, two label offsets
// and a skin that chooses what is shown and draws it. hover_button is the three-picture form
// (normal, hover, pressed) some screens use.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/ui/controls/button_widget.h"

class button_skin;
class draw_element;
class text_element;

namespace widget_type {
inline constexpr int32_t kImageButton = 9;
}  // namespace widget_type

// The element kinds of the constructors.
namespace image_button_kind {
inline constexpr int32_t kSingle = 1;
inline constexpr int32_t kBar = 3;
inline constexpr int32_t kFrame = 9;
}  // namespace image_button_kind

// The bits image buttons add to the state word.
namespace image_button_state {
inline constexpr uint32_t kSingleImage = 0x200000;
inline constexpr uint32_t kLabelStyles = 0x400000;
inline constexpr uint32_t kFrameImage = 0x20000000;
}  // namespace image_button_state

// Option bit 8: the label in the large font.
inline constexpr uint32_t kImageButtonLargeLabel = 0x100;
inline constexpr int32_t kImageButtonStateCount = 6;

using state_image_ids = std::array<int32_t, kImageButtonStateCount>;

class image_button : public button_widget {
 public:
  // For subclasses that call Create themselves.
  image_button();
  // Kind 1, 3 or 9 (other kinds build no element); options is also the button kind.
  image_button(widget* parent, const char* label, int32_t x, int32_t y, int32_t width,
               int32_t height, int32_t kind, const state_image_ids& images, uint32_t options,
               int32_t userValue);
  // The single-picture form.
  image_button(widget* parent, const char* label, int32_t x, int32_t y, int32_t width,
               int32_t height, const state_image_ids& images, uint32_t options, int32_t userValue);
  ~image_button() override;

  void Create(widget* parent, const char* label, int32_t x, int32_t y, int32_t width,
              int32_t height, int32_t kind, const state_image_ids& images, uint32_t options,
              int32_t userValue);

  int32_t GetTypeId() const override { return widget_type::kImageButton; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kImageButton || button_widget::IsKindOf(id);
  }
  bool ContainsPoint(CPoint point) const override;
  void Update() override;
  void PostUpdate() override;
  void Draw() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void SetHidden(bool hidden) override;
  void SetAlpha(int32_t alpha) override;
  virtual void SetElementsMarkFlag(bool on);

  void SetStateImages(const state_image_ids& images);
  // Indices outside 0..5 change nothing.
  void SetStateImage(int32_t index, int32_t id);
  // -1 for an index outside 0..5.
  int32_t GetStateImage(int32_t index) const;
  void SetStateIndex(int32_t index);
  int32_t GetStateIndex() const { return state_index_; }
  // The single-picture and bar kinds: new elements from the ids (none when id 0 is -1).
  void SetImages(const state_image_ids& images);

  void SetText(const char* text);
  text_element* GetTextElement() const { return label_.get(); }
  // "" without a label.
  const char* GetLabelText() const;
  // The lit offset is added while the button is lit; null keeps it.
  void SetTextOffset(CPoint offset, const CPoint* litOffset = nullptr);
  CPoint GetTextOffset() const { return label_offset_; }
  CPoint GetTextLitOffset() const { return label_lit_offset_; }
  void SetLabelStyles(const state_image_ids& styles);
  bool LabelStylesEnabled() const { return (state & image_button_state::kLabelStyles) != 0; }
  const state_image_ids* GetLabelStyles() const { return label_styles_.get(); }
  // Six palette ids, one per state (normal, disabled, hover, lit, -, lit and hovered): the
  // label's main colour follows the state after its style.
  void SetTextColours(const state_image_ids& colours);
  const state_image_ids* GetTextColours() const { return text_colours_.get(); }
  void SetLabelAlignLeft();

  void SetSkin(button_skin* skin);
  button_skin* GetSkin() const { return skin_; }

  // The main element for 0..5, the slot at a larger index.
  draw_element* GetElement(int32_t index) const;
  // An owned extra element; its slot index.
  int32_t AddElement(std::unique_ptr<draw_element> element);
  draw_element* GetCurrentElement() const { return current_element_; }
  void SetCurrentElement(draw_element* element) { current_element_ = element; }
  const std::vector<std::unique_ptr<draw_element>>& Elements() const { return elements_; }
  uint32_t GetOptions() const { return options_; }

  // The clip of the button: gathered from its ancestors when it clips to them, else (or
  // when that is empty) the toolkit's clip rectangle.
  CRect SkinClip() const;

 private:
  void BuildMainElement(int32_t kind);
  void ApplyStateImage();
  void DeleteElements();
  void MakeLabel(const char* text);

  std::vector<std::unique_ptr<draw_element>> elements_;
  std::vector<draw_element*> element_slots_;
  draw_element* current_element_ = nullptr;
  std::unique_ptr<text_element> label_;
  CPoint label_offset_{0, 0};
  CPoint label_lit_offset_{0, 0};
  std::unique_ptr<state_image_ids> label_styles_;
  std::unique_ptr<state_image_ids> text_colours_;
  button_skin* skin_ = nullptr;
  uint32_t options_ = 0;
  int32_t state_index_ = 0;
  state_image_ids state_images_{-1, -1, -1, -1, -1, -1};
};

// Three pictures: normal, hover and pressed (also pressed and hovered).
class hover_button : public image_button {
 public:
  hover_button(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
               int32_t normalId, int32_t hoverId, int32_t pressedId, int32_t userValue);
};
