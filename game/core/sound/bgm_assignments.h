// Which music plays in each of the 76 music situations: a built-in track (0..75) or a
// downloadable track (0..399). The options keep the map as 76 values: built-in track t as
// t + 400, downloadable track n as n (-1 and other values are skipped on reload).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

enum class BgmKind : std::int32_t { kBuiltIn = 0, kDownloadable = 1 };

struct SBgmAssignment {
  BgmKind kind = BgmKind::kBuiltIn;
  std::int32_t id = 0;
};

class CBgmAssignments {
 public:
  static constexpr std::int32_t kSituations = 76;
  static constexpr std::int32_t kDownloadableLimit = 399;
  static constexpr std::int32_t kBuiltInBase = 400;
  using SaveForm = std::array<std::int32_t, kSituations>;

  // Every situation plays its own built-in track.
  CBgmAssignments();

  // False, the outputs untouched, for a situation outside 0..75.
  bool Get(BgmKind* kind, std::int32_t* id, std::int32_t situation) const;
  // Refuses a built-in id outside 0..75, a downloadable id outside 0..399, another kind and
  // a situation outside the map; else stores it for the situation and its variants.
  bool Set(std::int32_t situation, std::int32_t kind, std::int32_t id);

  SaveForm ToSaveForm() const;
  // Applies the saved values: -1 and unknown values are skipped, a downloadable track only
  // when `content_present` says its content is installed.
  void Reload(const SaveForm& saved, const std::function<bool(std::int32_t)>& content_present);

 private:
  std::array<SBgmAssignment, kSituations> entries_;
};
