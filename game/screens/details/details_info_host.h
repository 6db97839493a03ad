// CDetailsInfoHost: the one place that maps a details kind to its panel class. A screen hands
// it a parent and a rectangle once, then asks for the panel of kind K about record R and keeps
// telling it which record is current. The panels belong to the widget tree under the parent;
// the host only points at the current one.
#pragma once

#include <cstdint>

class CDetailsInfoBase;
class widget;

// The details kinds the screens ask for by number.
namespace details_kind {
inline constexpr std::int32_t kClan = 0;
inline constexpr std::int32_t kCorps = 1;
inline constexpr std::int32_t kBase = 2;
inline constexpr std::int32_t kUnit = 3;
inline constexpr std::int32_t kOfficer = 4;
inline constexpr std::int32_t kFamily = 5;
inline constexpr std::int32_t kPolicy = 6;
inline constexpr std::int32_t kTreasure = 7;
inline constexpr std::int32_t kTactic = 9;
inline constexpr std::int32_t kTrait = 10;
inline constexpr std::int32_t kOfficerFromList = 11;
inline constexpr std::int32_t kFacility = 14;
inline constexpr std::int32_t kTribe = 16;
inline constexpr std::int32_t kEmpty = 17;
inline constexpr std::int32_t kResourceSite = 20;
inline constexpr std::int32_t kOfficerBase = 21;
inline constexpr std::int32_t kOfficerAlso = 22;
inline constexpr std::int32_t kDesign = 27;
inline constexpr std::int32_t kNone = 28;
}  // namespace details_kind

class CDetailsInfoHost {
 public:
  CDetailsInfoHost(widget* parent, std::int32_t x, std::int32_t y, std::int32_t width,
                   std::int32_t height);
  CDetailsInfoHost(const CDetailsInfoHost&) = delete;
  CDetailsInfoHost& operator=(const CDetailsInfoHost&) = delete;

  // Releases the current panel and builds the panel of the kind about the subject (null
  // allowed: the panel shows nothing). A kind without a panel class builds nothing.
  void ShowPanel(std::int32_t kind, void* subject);
  // Feeds a new record to the current panel; null is ignored (the panel stays as it is).
  void SetSubject(void* record);
  // Marks the current panel for the toolkit's next deletion pass and forgets it.
  void ReleasePanel();
  void SetFocusButton(std::int32_t index, bool on);
  void SetPosition(std::int32_t x, std::int32_t y);

  std::int32_t GetKind() const { return kind_; }
  CDetailsInfoBase* GetPanel() const { return panel_; }

 private:
  widget* parent_;
  std::int32_t x_;
  std::int32_t y_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t kind_ = details_kind::kNone;
  CDetailsInfoBase* panel_ = nullptr;
};

// The base an officer's details of kind 21 show: the base at his location when that is an
// active map object, else null (also for an invalid officer).
void* OfficerBaseSubject(void* officer);
