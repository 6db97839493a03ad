// tab_widget: tabs, pages and the change of the current tab.
#include "game/ui/controls/tab_widget.h"

#include <algorithm>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"

tab_widget::tab_widget(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                       uint32_t flags)
    : widget(parentWidget, px, py, w, h, flags) {}

// The pages, the group, the strip and the tabs are children: the child list deletes them.
tab_widget::~tab_widget() = default;

void tab_widget::PostUpdate() {
  if (!IsActive()) return;
  for (widget* c = FirstChild(); c != nullptr; c = c->NextSibling())
    if (c->IsActive()) c->PostUpdate();
}

void tab_widget::Draw() {
  if (!IsActive()) return;
  for (widget* c = FirstChild(); c != nullptr; c = c->NextSibling())
    if (c->IsActive()) c->Draw();
}

void tab_widget::MakeGroupAndStrip(int32_t groupWidth, int32_t groupHeight) {
  if (underline_ == nullptr)
    underline_ = new picture_widget(this, kTabUnderlineImage, 0, kTabUnderlineY, width,
                                    kTabUnderlineHeight, nullptr);
  if (tab_group_ == nullptr) {
    tab_group_ = new group_button(this, 0, 0, groupWidth, groupHeight, 0);
  } else if (tab_group_->width < groupWidth || tab_group_->height < groupHeight) {
    tab_group_->width = std::max(tab_group_->width, groupWidth);
    tab_group_->height = std::max(tab_group_->height, groupHeight);
  }
}

void tab_widget::TakePage(widget* page) {
  pages_.push_back(page);
  if (page != nullptr) page->SetHidden(true);
}

void tab_widget::AddPage(widget* page, int32_t tabHeight) {
  if (tab_group_ == nullptr || underline_ == nullptr) MakeGroupAndStrip(width, tabHeight);
  TakePage(page);
}

void tab_widget::AddPageAt(widget* page, int32_t px, int32_t py, int32_t w, int32_t h) {
  MakeGroupAndStrip(px + w, py + h);
  TakePage(page);
}

image_button* tab_widget::AddTab(widget* page, const char* caption, int32_t tabWidth,
                                 int32_t tabHeight, int32_t normalId, int32_t disabledId,
                                 int32_t hoverId, int32_t selectedId) {
  AddPage(page, tabHeight);
  auto* button =
      new image_button(this, caption, next_tab_x_, 0, tabWidth, tabHeight, image_button_kind::kBar,
                       {normalId, disabledId, hoverId, selectedId, selectedId, selectedId}, 1, 0);
  AddTabButton(button, tabWidth);
  return button;
}

void tab_widget::MoveToEnd(widget* child) {
  if (child == nullptr || child->GetParent() != this) return;
  RemoveChild(child);
  AddChild(child);
}

void tab_widget::AddTabButton(image_button* button, int32_t tabWidth) {
  if (button == nullptr) return;
  if (tab_group_ == nullptr) MakeGroupAndStrip(width, button->height);
  tab_group_->AddButton(button);
  // Connected after the group's handler: the group has moved its selection by then.
  button->sig_release.Connect([this](widget*) { OnTabChanged(); });
  button->click_sound = kTabClickSound;
  next_tab_x_ += tabWidth;
  MoveToEnd(button);
  MoveToEnd(tab_group_);
  MoveToEnd(underline_);
}

void tab_widget::OnTabChanged() {
  prev_tab_ = cur_tab_;
  cur_tab_ = tab_group_ != nullptr ? tab_group_->IndexOf(tab_group_->GetCurrent()) : -1;
  sig_tab_changed(this);
  on_tab_changed_.Call(this);
  if (widget* previous = GetPage(prev_tab_)) previous->SetHidden(true);
  if (widget* current = GetPage(cur_tab_)) current->SetHidden(false);
}

void tab_widget::SelectTab(int32_t index) {
  if (pages_.empty() || tab_group_ == nullptr) return;
  if (button_widget* button = tab_group_->GetButton(index)) tab_group_->Select(button, false);
  OnTabChanged();
}

void tab_widget::SelectTabIfOther(int32_t index) {
  if (index != cur_tab_) SelectTab(index);
}

widget* tab_widget::GetPage(int32_t index) const {
  if (index < 0 || size_t(index) >= pages_.size()) return nullptr;
  return pages_[size_t(index)];
}

image_button* tab_widget::GetTabButton(int32_t index) const {
  if (tab_group_ == nullptr) return nullptr;
  return dynamic_cast<image_button*>(tab_group_->GetButton(index));
}

void tab_widget::SetUnderlineWidth(int32_t w) {
  if (underline_ == nullptr) return;
  underline_->width = w;
  underline_->height = kTabUnderlineHeight;
  underline_->state |= widget_state::kLayoutPending;
}

void tab_widget::SetTabsHidden(bool hidden) {
  if (tab_group_ == nullptr) return;
  for (int32_t i = 0; i < tab_group_->GetButtonCount(); ++i)
    tab_group_->GetButton(i)->SetHidden(hidden);
}

void tab_widget::SetPassEventsAll(bool on) {
  SetPassEventsToParent(on);
  if (tab_group_ == nullptr) return;
  tab_group_->SetPassEventsToParent(on);
  for (int32_t i = 0; i < GetPageCount(); ++i)
    if (button_widget* button = tab_group_->GetButton(i)) button->SetPassEventsToParent(on);
}

void tab_widget::SetGroupPassEvents(bool on) {
  if (tab_group_ != nullptr) tab_group_->SetPassEventsToParent(on);
}
