// The castle's part rules as tables and the few conditions between them.
#include "game/map/stage/models/stage_castle_parts.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kNone = kNoCastleModel;

constexpr std::array<int32_t, kCastleKindCount> kStyleVariantOfKind{0, 1, 0, 0, 0, 1, 1, 0, 1};

constexpr std::array<int32_t, 2> kMarkerModel{88, 89};
constexpr std::array<int32_t, 3> kKeepModel{68, 70, 72};

constexpr std::array<int32_t, 6> kPart1Model{90, 92, 94, 96, 98, 100};
constexpr int32_t kPart1AlternateModel = 102;

constexpr std::array<std::array<int32_t, 5>, 2> kPart2Model{{
    {104, 108, 112, 116, 120},
    {106, 110, 114, 118, 122},
}};
constexpr std::array<int32_t, 2> kPart2AlternateModel{124, 126};

// By group, then min(layoutVariant, 3), then part3Level.
constexpr std::array<std::array<std::array<int32_t, 3>, 4>, 4> kPart3Model{{
    {{{128, 129, 130}, {132, 133, 134}, {136, 137, 138}, {kNone, kNone, kNone}}},
    {{{140, 141, 142}, {144, 145, 146}, {148, 149, 150}, {kNone, kNone, kNone}}},
    {{{152, 153, 154}, {156, 157, 158}, {160, 161, 162}, {164, 165, 166}}},
    {{{168, 169, 170}, {172, 173, 174}, {176, 177, 178}, {180, 181, 182}}},
}};
// By group, then min(layoutVariant, 3).
constexpr std::array<std::array<int32_t, 4>, 4> kPart4Model{{
    {131, 135, 139, kNone},
    {143, 147, 151, kNone},
    {155, 159, 163, 167},
    {171, 175, 179, 183},
}};

// By part5Level, then style variant.
constexpr std::array<std::array<int32_t, 2>, 4> kPart5Model{{
    {184, 185},
    {186, kNone},
    {188, 189},
    {190, 191},
}};
constexpr int32_t kPart6Model = 187;  // part5Level 1, style variant 0 only
constexpr std::array<int32_t, 2> kParts5And6AlternateModel{192, 193};

// Kinds 0..2 in the corner layout (variant 3) with part7Level 2.
constexpr std::array<int32_t, 3> kPart7CornerModel{268, 269, 270};
// By part7Level, then style variant x 2 + the second-column bit.
constexpr std::array<std::array<int32_t, 4>, 3> kPart7Model{{
    {206, 208, 207, 209},
    {206, 206, 207, 207},
    {kNone, kNone, kNone, kNone},
}};
constexpr std::array<std::array<int32_t, 4>, 3> kPart8Model{{
    {kNone, kNone, kNone, kNone},
    {210, 212, 211, 213},
    {kNone, kNone, kNone, kNone},
}};
// What parts 7, 8 and 9 of a style-variant-0 kind show when their rule gives nothing.
constexpr int32_t kPart7GroundModel = 214;
constexpr int32_t kPart8GroundModel = 215;
constexpr int32_t kPart9GroundModel = 216;

constexpr int32_t kPart9FirstModel = 224;
constexpr std::array<int32_t, 2> kPart9AlternateModel{264, 266};

constexpr int32_t kTowerModel = 200;  // parts 10..12 at part10Level 3
constexpr int32_t kTowerAlternateModel = 204;
constexpr std::array<int32_t, 4> kWallModel{194, 196, 198, kNone};  // parts 13..20
constexpr int32_t kWallAlternateModel = 202;

constexpr int32_t kPart36FirstModelKinds3And4 = 217;
constexpr int32_t kPart36FirstModelKind7 = 220;

constexpr int32_t kFirstBannerModelId = 184;
constexpr int32_t kLastBannerModelId = 191;
constexpr int32_t kFirstBannerModelSlot = 339;

std::optional<int32_t> Shown(int32_t id) {
  if (id == kNone) return std::nullopt;
  return id;
}

// The far model of a rule with a detail step is the odd id after the near one.
int32_t WithDetail(int32_t id, int32_t lodLevel) { return id + std::clamp(lodLevel, 0, 1); }

// Kinds below 7 in layout variant 3 have no parts 1, 3, 4 and 8.
bool IsCornerLayout(const CastleAppearance& c) { return c.kind < 7 && c.layoutVariant == 3; }

bool IsMarker(const CastleAppearance& c) { return c.category == int32_t(CastleCategory::kMarker); }

std::optional<int32_t> Part0(const CastleAppearance& c, int32_t variant) {
  // The marker test comes first because it holds for every kind: a marker of kind 5 shows 89,
  // while a full castle of kind 5 gets no part 0 from this rule.
  if (IsMarker(c)) return kMarkerModel[size_t(variant)];
  if (c.kind >= 0 && c.kind < 3) return kKeepModel[size_t(c.kind)];
  return std::nullopt;
}

std::optional<int32_t> Part1(const CastleAppearance& c) {
  // The level is checked even when the alternate flag is set, so a level of 6 or more hides the
  // alternate model too.
  if (IsCornerLayout(c) || c.part1Level >= kPart1Model.size()) return std::nullopt;
  const int32_t id =
      c.Has(CastleFeature::kPart1Alternate) ? kPart1AlternateModel : kPart1Model[c.part1Level];
  // Near ids are even and go up in twos to leave room for this step: level 2 gives 94 near and 95
  // from level of detail 1 on.
  return WithDetail(id, c.lodLevel);
}

std::optional<int32_t> Part2(const CastleAppearance& c, int32_t variant) {
  if (c.part2Level >= kPart2Model[0].size()) return std::nullopt;
  const int32_t id = c.Has(CastleFeature::kPart2Alternate)
                         ? kPart2AlternateModel[size_t(variant)]
                         : kPart2Model[size_t(variant)][c.part2Level];
  return WithDetail(id, c.lodLevel);
}

std::optional<int32_t> Part3(const CastleAppearance& c) {
  if (IsCornerLayout(c) || c.part3Level >= kPart3Model[0][0].size()) return std::nullopt;
  // Layout variants above 3 share the last column. Kind 5 is group 1, so layout variant 2 with
  // part3Level 1 gives 149. No detail step follows, because the next id belongs to the next level
  // or to part 4.
  const size_t column = std::min<size_t>(c.layoutVariant, 3);
  return Shown(kPart3Model[size_t(CastlePartGroup(c.kind))][column][c.part3Level]);
}

std::optional<int32_t> Part4(const CastleAppearance& c) {
  // part3Level only decides whether part 4 may show; levels 0 to 2 all give the same model.
  if (IsCornerLayout(c) || c.part3Level >= kPart3Model[0][0].size() ||
      !c.Has(CastleFeature::kPart4Shown))
    return std::nullopt;
  const size_t column = std::min<size_t>(c.layoutVariant, 3);
  return Shown(kPart4Model[size_t(CastlePartGroup(c.kind))][column]);
}

// The alternate walls stand at every level parts 5 and 6 show, also where the plain table
// has no model (as the alternate walls of parts 13..20 do at level 3).
std::optional<int32_t> Part5Or6(const CastleAppearance& c, int32_t part, int32_t variant) {
  if (c.part5Level >= kPart5Model.size()) return std::nullopt;
  if (c.Has(CastleFeature::kParts5And6Alternate)) return kParts5And6AlternateModel[size_t(variant)];
  if (part == 5) return Shown(kPart5Model[c.part5Level][size_t(variant)]);
  // Part 6 accompanies part 5's model 186 only. With the alternate flag set, both parts have
  // already returned the same model above.
  if (c.part5Level == 1 && variant == 0) return kPart6Model;
  return std::nullopt;
}

std::optional<int32_t> Part7Or8(const CastleAppearance& c, int32_t part, int32_t variant) {
  // This case has to precede the marker test: a marker of kinds 0 to 2 in the corner layout with
  // part7Level 2 still shows 268 to 270, while other markers show no part 7.
  if (part == 7 && IsCornerLayout(c) && c.part7Level == 2 && c.kind >= 0 && c.kind < 3)
    return kPart7CornerModel[size_t(c.kind)];
  if (IsMarker(c) || (part == 8 && IsCornerLayout(c))) return std::nullopt;
  int32_t id = kNone;
  // Both tables have three rows, so one bound serves either part. Style variant 1 with the
  // second-column bit reads column 3: at part7Level 1, part 7 gets 207 and part 8 gets 213.
  if (c.part7Level < kPart7Model.size()) {
    const size_t column =
        size_t(variant) * 2 + (c.Has(CastleFeature::kParts7And8SecondColumn) ? 1 : 0);
    id = (part == 7 ? kPart7Model : kPart8Model)[c.part7Level][column];
  }
  // A level past the tables, such as the default 3, arrives here still as kNone. Style variant 0
  // then shows 214 or 215, and variant 1 shows nothing.
  if (id == kNone && variant == 0) id = part == 7 ? kPart7GroundModel : kPart8GroundModel;
  return Shown(id);
}

std::optional<int32_t> Part9(const CastleAppearance& c, int32_t variant) {
  if (c.part9Level < 10) {
    // Each level takes four ids, near and far for the two style variants. Level 9 of variant 1
    // gives 224 + 36 + 2 = 262, with 263 as its far model, just short of the alternates at 264.
    const int32_t id = c.Has(CastleFeature::kPart9Alternate)
                           ? kPart9AlternateModel[size_t(variant)]
                           : kPart9FirstModel + 4 * c.part9Level + 2 * variant;
    return WithDetail(id, c.lodLevel);
  }
  if (variant == 0) return kPart9GroundModel;
  return std::nullopt;
}

std::optional<int32_t> Tower(const CastleAppearance& c) {
  // Towers stand at level 3 alone, the level at which the plain walls have no model; the default
  // level 4 shows neither.
  if (c.part10Level != 3) return std::nullopt;
  return c.Has(CastleFeature::kParts10To20Alternate) ? kTowerAlternateModel : kTowerModel;
}

std::optional<int32_t> Wall(const CastleAppearance& c) {
  if (c.part10Level >= kWallModel.size()) return std::nullopt;
  // The alternate wall also stands at level 3, where the plain one has no model.
  const int32_t id =
      c.Has(CastleFeature::kParts10To20Alternate) ? kWallAlternateModel : kWallModel[c.part10Level];
  // The test must come before the detail step, which would turn 273 into 274 and let it pass for a
  // model.
  if (id == kNone) return std::nullopt;
  return WithDetail(id, c.lodLevel);
}

std::optional<int32_t> Part36(const CastleAppearance& c) {
  if (!c.Has(CastleFeature::kPart36Shown)) return std::nullopt;
  // layoutVariant is added without a clamp, so it has to stay in 0..3: kind 7 with variant 3 gives
  // 223, the last id IsGroundedCastleModelId accepts.
  if (c.kind == 3 || c.kind == 4) return kPart36FirstModelKinds3And4 + c.layoutVariant;
  if (c.kind == 7) return kPart36FirstModelKind7 + c.layoutVariant;
  return std::nullopt;
}

}  // namespace

int32_t CastleStyleVariant(int32_t kind) {
  return kind >= 0 && kind < kCastleKindCount ? kStyleVariantOfKind[size_t(kind)] : 0;
}

int32_t CastlePartGroup(int32_t kind) {
  // Kind 7 gives 2 and kind 8 gives 3; any other value, even one outside 0..8, gives 0 or 1, so
  // the result fits the four rows of the tables.
  return (kind == 7 || kind == 8 ? 2 : 0) + CastleStyleVariant(kind);
}

std::optional<int32_t> CastlePartModelId(const CastleAppearance& c, int32_t part) {
  const int32_t variant = CastleStyleVariant(c.kind);
  if (part == 0) return Part0(c, variant);
  // Parts 7 and 8 go ahead of the marker cut-off because Part7Or8 decides about markers itself;
  // placed after it, a marker would lose its corner model.
  if (part == 7 || part == 8) return Part7Or8(c, part, variant);
  // Category 1 shows nothing else.
  if (IsMarker(c)) return std::nullopt;
  switch (part) {
    case 1:
      return Part1(c);
    case 2:
      return Part2(c, variant);
    case 3:
      return Part3(c);
    case 4:
      return Part4(c);
    case 5:
    case 6:
      return Part5Or6(c, part, variant);
    case 9:
      return Part9(c, variant);
    case 10:
    case 11:
    case 12:
      return Tower(c);
    case 36:
      return Part36(c);
    default:
      if (part >= 13 && part <= 20) return Wall(c);
      return std::nullopt;
  }
}

int32_t CastleMainModelId(const CastleAppearance& c) {
  // A negative kind also takes this branch and gives 273 unless it is a marker. Kinds 3 to 6 in
  // the corner layout go past it but end at 273 too, having neither part 3 nor part 4.
  if (IsMarker(c) || c.kind < 3) return CastlePartModelId(c, 0).value_or(kNoCastleModel);
  if (const auto id = CastlePartModelId(c, 3)) return *id;
  return CastlePartModelId(c, 4).value_or(kNoCastleModel);
}

bool IsCastleBoundingPart(int32_t kind, int32_t part) {
  if (kind >= 0 && kind < 3) return part == 0;
  // Part 0 counts for these kinds as well, since their markers carry the model there.
  return part == 3 || part == 0;
}

CastleFootprint CastleFootprintOfKind(int32_t kind) {
  if (kind >= 0 && kind <= 2) return {4, 4};
  if (kind >= 3 && kind <= 6) return {3, 3};
  return {2, 2};
}

uint32_t PackCastleAppearance(const CastleAppearance& c) {
  // Each byte is widened before its shift, so the top flag bit lands in bit 31 without signed
  // overflow. part1Level 2, part3Level 1, part2Level 4 and flags 0x04 pack to 0x04040102.
  return uint32_t(c.part1Level) | uint32_t(c.part3Level) << 8 | uint32_t(c.part2Level) << 16 |
         uint32_t(c.featureFlags) << 24;
}

void UnpackCastleAppearance(uint32_t code, CastleAppearance& c) {
  // Only these four fields change; the kind, layout variant and remaining levels keep their
  // values. Levels are stored unchecked, and the rules for parts 1 to 4 show nothing for one past
  // their tables.
  c.part1Level = uint8_t(code);
  c.part3Level = uint8_t(code >> 8);
  c.part2Level = uint8_t(code >> 16);
  c.featureFlags = uint8_t(code >> 24);
}

std::optional<int32_t> CastleBannerModelSlot(int32_t modelId) {
  if (modelId < kFirstBannerModelId || modelId > kLastBannerModelId) return std::nullopt;
  // Slots go up in twos: id 184 gives 339, 186 gives 343 and 191 gives 353. The alternate walls
  // 192 and 193 lie outside the range and have none.
  return kFirstBannerModelSlot + 2 * (modelId - kFirstBannerModelId);
}
