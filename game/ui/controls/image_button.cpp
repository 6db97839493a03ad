// image_button: the state images, the label, the elements and the hand-over to the skin.
#include "game/ui/controls/image_button.h"

#include "game/ui/controls/button_skin.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/bar_element.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_flags.h"

namespace bs = button_state;
namespace ibs = image_button_state;
namespace ws = widget_state;

namespace {

// Slot 0 holds the main element; AddElement appends behind these slots.
constexpr size_t kImageButtonInitialSlots = 5;
constexpr uint32_t kImageButtonLabelFlags = text_flag::kAlignCentre;
constexpr uint32_t kImageButtonLargeLabelFlags = text_flag::kAlignCentre | text_flag::kSize22;
constexpr int32_t kImageButtonLabelColour = 18;

}  // namespace

// Leaves the button unbuilt; Create has to follow before its elements are used.
image_button::image_button() = default;

image_button::image_button(widget* parentWidget, const char* text, int32_t px, int32_t py,
                           int32_t w, int32_t h, int32_t kind, const state_image_ids& images,
                           uint32_t options, int32_t userValue) {
  Create(parentWidget, text, px, py, w, h, kind, images, options, userValue);
}

image_button::image_button(widget* parentWidget, const char* text, int32_t px, int32_t py,
                           int32_t w, int32_t h, const state_image_ids& images, uint32_t options,
                           int32_t userValue)
    : image_button(parentWidget, text, px, py, w, h, image_button_kind::kSingle, images, options,
                   userValue) {}

// Defaulted here, where the element types are complete, as unique_ptr needs in order to delete
// them.
image_button::~image_button() = default;

// Also rebuilds an existing button: elements, label, label styles and offsets are dropped first.
// The base comes first because the size and state bits it sets up are used below.
void image_button::Create(widget* parentWidget, const char* text, int32_t px, int32_t py, int32_t w,
                          int32_t h, int32_t kind, const state_image_ids& images, uint32_t options,
                          int32_t userValue) {
  button_widget::Create(parentWidget, px, py, w, h, options, userValue);
  state_index_ = 0;
  // The slots are plain pointers into elements_, so both are emptied together before the slots are
  // laid out afresh.
  DeleteElements();
  element_slots_.assign(kImageButtonInitialSlots, nullptr);
  options_ = options;
  label_.reset();
  label_styles_.reset();
  label_offset_ = CPoint(0, 0);
  label_lit_offset_ = CPoint(0, 0);
  // Has to precede BuildMainElement, which reads its image from state_images_[0].
  state_images_ = images;
  BuildMainElement(kind);
  // The two bits exclude each other and record which class the main element has. ApplyStateImage
  // casts by them, and takes neither bit to mean a bar.
  if (kind == image_button_kind::kSingle) state = (state | ibs::kSingleImage) & ~ibs::kFrameImage;
  if (kind == image_button_kind::kFrame) state = (state | ibs::kFrameImage) & ~ibs::kSingleImage;
  current_element_ = element_slots_[0];
  // Null text makes no label; SetText can still add one later.
  if (text != nullptr) MakeLabel(text);
  skin_ = nullptr;
  // Looked up last, so that the registry and the skin's Attach get a button whose elements and
  // label exist. Without a match skin_ stays null and the overrides go straight to the base.
  if (button_skin* skin = GetButtonSkinRegistry().FindSkin(*this)) SetSkin(skin);
}

void image_button::BuildMainElement(int32_t kind) {
  const int32_t id = state_images_[0];
  // Without a first image there is no main element: slot 0 stays null, and later state images have
  // nothing to act on until SetImages builds one.
  if (id == -1) return;
  std::unique_ptr<draw_element> element;
  switch (kind) {
    case image_button_kind::kBar:
      DeleteElements();
      // A bar takes three consecutive images: id 100 means 100, 101 and 102.
      element = std::make_unique<bar_element>(width, height, id, id + 1, id + 2, true);
      break;
    case image_button_kind::kFrame:
      element = std::make_unique<frame_element>(id, width, height, false);
      break;
    case image_button_kind::kSingle: {
      DeleteElements();
      auto picture = std::make_unique<image_element>(id);
      picture->SetSize(width, height);
      element = std::move(picture);
      break;
    }
    default:
      return;
  }
  // The raw pointer must be taken before the move, which leaves element null. elements_ owns the
  // object and the slot merely refers to it.
  element_slots_[0] = element.get();
  elements_.push_back(std::move(element));
  state |= bs::kDirty;
}

// Also drops what AddElement added. The slots are nulled but keep their number, so later additions
// go behind them.
void image_button::DeleteElements() {
  elements_.clear();
  for (draw_element*& slot : element_slots_) slot = nullptr;
  current_element_ = nullptr;
}

// The label's box is the button's size at this moment, and the text is centred in it.
void image_button::MakeLabel(const char* text) {
  const uint32_t flags = (options_ & kImageButtonLargeLabel) != 0 ? kImageButtonLargeLabelFlags
                                                                  : kImageButtonLabelFlags;
  label_ =
      std::make_unique<text_element>(text, float(label_offset_.x), float(label_offset_.y),
                                     float(width), float(height), flags, kImageButtonLabelColour);
}

// ---- State images --------------------------------------------------------------------------

void image_button::SetStateImages(const state_image_ids& images) {
  // Keeps the existing elements and changes just the main element's picture, unlike SetImages,
  // which builds a new one.
  state_images_ = images;
  ApplyStateImage();
}

void image_button::SetStateImage(int32_t index, int32_t id) {
  if (index < 0 || index >= kImageButtonStateCount) return;
  state_images_[size_t(index)] = id;
  // Reapplies the image of the present state, so a change to another state's image shows once that
  // state is entered.
  ApplyStateImage();
}

int32_t image_button::GetStateImage(int32_t index) const {
  if (index < 0 || index >= kImageButtonStateCount) return -1;
  return state_images_[size_t(index)];
}

void image_button::SetStateIndex(int32_t index) {
  if (index == state_index_) return;
  // An index out of range is stored as well; ApplyStateImage then leaves the picture as it is.
  state_index_ = index;
  ApplyStateImage();
}

void image_button::ApplyStateImage() {
  if (state_index_ < 0 || state_index_ >= kImageButtonStateCount) return;
  const int32_t id = state_images_[size_t(state_index_)];
  draw_element* main = element_slots_.empty() ? nullptr : element_slots_[0];
  // An id of -1 means no picture of its own: going from a state with image 100 to one with -1
  // keeps 100 on show.
  if (id == -1 || main == nullptr) return;
  // The casts are unchecked, so these bits must match the element that BuildMainElement made.
  if ((state & ibs::kSingleImage) != 0)
    static_cast<image_element*>(main)->SetImage(id);
  else if ((state & ibs::kFrameImage) != 0)
    static_cast<frame_element*>(main)->SetBaseId(id);
  else
    static_cast<bar_element*>(main)->SetImageIds(id, id + 1, id + 2);
}

void image_button::SetImages(const state_image_ids& images) {
  // A frame button ignores the call altogether and keeps its old images.
  if ((state & ibs::kFrameImage) != 0) return;
  DeleteElements();
  state_images_ = images;
  BuildMainElement((state & ibs::kSingleImage) != 0 ? image_button_kind::kSingle
                                                    : image_button_kind::kBar);
  // DeleteElements cleared the current element, so it has to be pointed at the new one; it is null
  // when the first image is -1.
  current_element_ = element_slots_[0];
}

// ---- Label ---------------------------------------------------------------------------------

void image_button::SetText(const char* text) {
  if (label_ == nullptr)
    MakeLabel(text);
  else
    label_->SetText(text);
  state |= bs::kDirty;
}

const char* image_button::GetLabelText() const {
  // Without a label the result is an empty string, not null.
  return label_ != nullptr ? label_->GetText() : "";
}

void image_button::SetTextOffset(CPoint offset, const CPoint* litOffset) {
  label_offset_ = offset;
  // A null litOffset keeps the lit offset set earlier. The label itself is not moved here; the
  // offsets are stored and the button marked dirty.
  if (litOffset != nullptr) label_lit_offset_ = *litOffset;
  state |= bs::kDirty;
}

void image_button::SetLabelStyles(const state_image_ids& styles) {
  if (label_styles_ == nullptr) label_styles_ = std::make_unique<state_image_ids>();
  *label_styles_ = styles;
  // The state bit goes with the styles, whose storage is first made on demand.
  state |= ibs::kLabelStyles | bs::kDirty;
}

void image_button::SetTextColours(const state_image_ids& colours) {
  if (text_colours_ == nullptr) text_colours_ = std::make_unique<state_image_ids>();
  *text_colours_ = colours;
  state |= bs::kDirty;
}

void image_button::SetLabelAlignLeft() {
  // Has no effect before there is a label, and one made later starts centred, so call this after
  // the text is set.
  if (label_ != nullptr) label_->SetAlignLeft();
}

// ---- Skin and elements ---------------------------------------------------------------------

void image_button::SetSkin(button_skin* skin) {
  // The button holds a plain pointer and does not delete the skin. A skin that is replaced gets no
  // call; the new one is attached at once.
  skin_ = skin;
  if (skin_ != nullptr) skin_->Attach(*this);
}

draw_element* image_button::GetElement(int32_t index) const {
  if (index >= 0 && index <= 5) return element_slots_.empty() ? nullptr : element_slots_[0];
  if (index < 0 || size_t(index) >= element_slots_.size()) return nullptr;
  return element_slots_[size_t(index)];
}

int32_t image_button::AddElement(std::unique_ptr<draw_element> element) {
  // Takes ownership; null is refused with -1. The result is a slot index, which differs from the
  // position in elements_ because unused initial slots count too.
  if (element == nullptr) return -1;
  element_slots_.push_back(element.get());
  elements_.push_back(std::move(element));
  state |= bs::kDirty;
  return int32_t(element_slots_.size()) - 1;
}

void image_button::SetElementsMarkFlag(bool on) {
  for (draw_element* element : element_slots_)
    if (element != nullptr) element->SetMarkFlag(on);
}

CRect image_button::SkinClip() const {
  // The empty rectangle stands for no clip from the parents, in which case the clip rectangle
  // currently in force is used.
  const CRect gathered = (state & ws::kClipToParents) != 0 ? GatherClip() : CRect(0, 0, 0, 0);
  return gathered.IsRectEmpty() ? ::GetClipRect() : gathered;
}

// ---- Overrides -----------------------------------------------------------------------------

bool image_button::ContainsPoint(CPoint point) const {
  // The cheap rectangle test comes first. Unless kRectangleHit is set, the current element then
  // decides, so a button without one cannot be hit.
  if (!widget::ContainsPoint(point)) return false;
  if ((state & widget_state::kRectangleHit) != 0) return true;
  return current_element_ != nullptr && current_element_->HitTest(point.x, point.y);
}

void image_button::Update() {
  // The skin runs before the base class, here and in the overrides below. Update and Draw skip it
  // while the button is inactive; PostUpdate, OnMouseEnter and OnMouseLeave do not.
  if (IsActive() && skin_ != nullptr) skin_->Update(*this);
  button_widget::Update();
}

void image_button::PostUpdate() {
  if (skin_ != nullptr) skin_->PostUpdate(*this);
  button_widget::PostUpdate();
}

void image_button::Draw() {
  if (IsActive() && skin_ != nullptr) skin_->Draw(*this);
  button_widget::Draw();
}

void image_button::OnMouseEnter() {
  if (skin_ != nullptr) skin_->OnEnter(*this);
  button_widget::OnMouseEnter();
}

void image_button::OnMouseLeave() {
  if (skin_ != nullptr) skin_->OnLeave(*this);
  button_widget::OnMouseLeave();
}

void image_button::SetHidden(bool hidden) {
  // Tested before the base call changes the hidden state, so parts are released once, when an
  // active button goes away, and not on repeated hiding.
  if (hidden && IsActive()) {
    for (draw_element* element : element_slots_)
      if (element != nullptr) element->ReleaseParts();
    LoseLook();
  }
  // Read before the base call as well, since afterwards kHidden no longer tells whether the button
  // had been hidden.
  const bool shown = !hidden && (state & ws::kHidden) != 0;
  button_widget::SetHidden(hidden);
  // A hidden button's skin is not updated, and the frame's update that skipped it may already
  // have passed: shown again, it takes the look of its state now (enabled or not meanwhile),
  // not the one it was hidden with.
  if (shown && IsActive() && skin_ != nullptr) {
    state |= bs::kDirty;
    skin_->Update(*this);
  }
}

void image_button::SetAlpha(int32_t alpha) {
  // Elements and label take the low eight bits, so 256 would become 0; the base class gets the
  // full number.
  const auto a = uint8_t(alpha);
  for (draw_element* element : element_slots_)
    if (element != nullptr) element->SetAlpha(a);
  if (current_element_ != nullptr) current_element_->SetAlpha(a);
  if (label_ != nullptr) label_->SetAlpha(a);
  button_widget::SetAlpha(alpha);
}

// ---- hover_button --------------------------------------------------------------------------

hover_button::hover_button(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                           int32_t normalId, int32_t hoverId, int32_t pressedId, int32_t userValue)
    : image_button(parentWidget, nullptr, px, py, w, h,
                   {normalId, normalId, hoverId, pressedId, pressedId, pressedId}, 0, userValue) {}
