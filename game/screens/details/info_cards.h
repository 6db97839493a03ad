// The selection preview cards: small cards beside the selection lists of the command pages and
// selection dialogs that show the item under the list's cursor (an officer, a treasure or a
// trait) with a large picture and its name, officers with their abilities; the unit leader card
// shows the commander of a group of officers with the group's best abilities. The screens place
// them at x 622, 152 wide, beside their lists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/core/widget.h"

class CBushou;
class CInfoRowWidget;
class CKahou;
class CListCtrlBase;
class CTokusei;
class framed_text_widget;
class picture_widget;

namespace info_card {
inline constexpr std::int32_t kTypeId = 34;
inline constexpr std::int32_t kX = 622;
inline constexpr std::int32_t kWidth = 152;
}  // namespace info_card

// The card a selection page stands beside its list.
enum class preview_card : std::uint8_t { kNone, kOfficer, kMaiden, kTreasure, kTrait };

class CInfoCardBase : public widget {
 public:
  CInfoCardBase(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                void* subject);

  std::int32_t GetTypeId() const override { return info_card::kTypeId; }
  bool IsKindOf(std::int32_t id) const override {
    return id == info_card::kTypeId || widget::IsKindOf(id);
  }
  // The widget's initialization, then the subject given at construction shown.
  void Initialize() override;
  // Shows the record; the base shows nothing.
  virtual void SetSubject(void*) {}
  void* GetSubject() const { return subject_; }

 protected:
  // The shown subject changes; false when it is the one already shown.
  bool ChangeSubject(void* subject);

 private:
  void* subject_;
  bool shown_ = false;
};

// A card that follows the cursor of a list (when one is given): every frame it shows the
// list's cursor record.
class CListInfoCard : public CInfoCardBase {
 public:
  CListInfoCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                void* subject, CListCtrlBase* source);
  void Update() override;

 private:
  CListCtrlBase* source_;
};

class CBushouCard final : public CListInfoCard {
 public:
  static constexpr std::int32_t kRows = 4;
  // Raised moves the lines, the name, the pictures and the rows 16 pixels down; without rows
  // the card shows no abilities; with the maiden dash a maiden's abilities read "-".
  CBushouCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
              CBushou* officer, CListCtrlBase* source, bool raised, bool noRows, bool maidenDash);
  void SetSubject(void* officer) override;

  framed_text_widget* GetName() const { return name_; }
  picture_widget* GetFace() const { return face_; }
  picture_widget* GetCrest() const { return crest_; }
  CInfoRowWidget* GetRow(std::int32_t i) const;

 private:
  framed_text_widget* name_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* crest_ = nullptr;
  std::array<CInfoRowWidget*, kRows> rows_{};
  bool maidenDash_;
};

class CBushouMiniCard final : public CListInfoCard {
 public:
  CBushouMiniCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  CBushou* officer, CListCtrlBase* source);
  void SetSubject(void* officer) override;

  framed_text_widget* GetName() const { return name_; }
  picture_widget* GetFace() const { return face_; }

 private:
  framed_text_widget* name_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* crest_ = nullptr;
};

class CKahouCard final : public CListInfoCard {
 public:
  CKahouCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
             CKahou* treasure, CListCtrlBase* source);
  void SetSubject(void* treasure) override;

  framed_text_widget* GetName() const { return name_; }
  picture_widget* GetPicture() const { return picture_; }

 private:
  framed_text_widget* name_ = nullptr;
  picture_widget* picture_ = nullptr;
};

class CTokuseiCard final : public CListInfoCard {
 public:
  CTokuseiCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               CTokusei* trait, CListCtrlBase* source);
  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override { return id == -1 || CInfoCardBase::IsKindOf(id); }
  void SetSubject(void* trait) override;

  framed_text_widget* GetName() const { return name_; }
  picture_widget* GetPicture() const { return picture_; }

 private:
  framed_text_widget* name_ = nullptr;
  picture_widget* picture_ = nullptr;
};

class CButaiLeaderCard final : public CInfoCardBase {
 public:
  static constexpr std::int32_t kRows = 3;
  CButaiLeaderCard(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   void* subject, std::int32_t value);
  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override { return id == -1 || CInfoCardBase::IsKindOf(id); }
  // The group's commander (the first officer of formation role 2) with the group's best
  // leadership, valor and intelligence; without one the card empties.
  virtual void SetOfficerList(std::vector<CBushou*> officers);

  std::int32_t GetValue() const { return value_; }
  framed_text_widget* GetName() const { return name_; }
  picture_widget* GetFace() const { return face_; }
  CInfoRowWidget* GetRow(std::int32_t i) const;

 private:
  std::int32_t value_;
  framed_text_widget* name_ = nullptr;
  picture_widget* face_ = nullptr;
  picture_widget* crest_ = nullptr;
  std::array<CInfoRowWidget*, kRows> rows_{};
};

// The card of the kind beside a selection page's list, following the list's cursor: at x 622,
// 152 wide, from the list's top (the officer card taller beside the tall page's list); null for
// kNone.
CInfoCardBase* MakePreviewCard(widget* page, preview_card kind, CListCtrlBase* list,
                               std::int32_t top, bool tall);
