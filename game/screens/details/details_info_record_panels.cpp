/*
 * Implements a family of single-page panels that share one pattern. BuildPage creates the page's
 * widgets and keeps pointers in widgets_ to those whose content changes; captions, frames and
 * dividers are created and not kept. FillPage casts the untyped subject to the panel's record type
 * and writes its values, and it may run again for each new record. CDetailsInfoRecordPage can call
 * FillPage with null, so every FillPage here must accept null and blank what it fills.
 */
#include "game/screens/details/details_info_record_panels.h"

#include <string>

#include "game/resource/text_format.h"
#include "game/screens/details/details_info_record_panels_layout.h"
#include "game/screens/details/details_widgets.h"
#include "game/screens/details/star_gauge_widget.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/columns/kahou_columns.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/record_names.h"
#include "game/world/records/kahou.h"
#include "game/world/tactics/senpou.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

namespace rdl = record_details;

// Returns a string by value. Callers that take c_str() from the result hold a pointer that is
// valid only until the end of that same statement.
std::string RecordPageWrapped(const char* text, std::int32_t width) {
  return WrapDetailsText(text, width, rdl::kWrapSize);
}

// Shows the picture of the id, or hides it for -1.
void ShowRecordPagePicture(picture_widget& picture, std::int32_t image) {
  // The hidden flag is set on both paths, so a picture hidden for one record comes back as soon as
  // a later record has an id. While hidden, the widget keeps its former image.
  picture.SetHidden(image == -1);
  if (image != -1) picture.SetImage(image);
}

// The null test keeps the cell getter from being called without a record. The column is not
// tested, so the caller must name one that exists.
const char* RecordPageText(const column_desc* column, void* record) {
  return record != nullptr ? GetColumnCellText(*column, record) : "";
}

}  // namespace

// ---- the shared frame ----------------------------------------------------------------------

void CDetailsInfoRecordPage::SetRecord(void* record) {
  // A null record blanks the page here, before the base class gets it, so the former record's
  // values do not stay on screen. The tabs and the page are tested first because FillPage writes
  // through widgets that only BuildPage creates; a null that comes earlier than that has nothing
  // to blank.
  if (record == nullptr && GetTabs() != nullptr && GetPage() != nullptr) FillPage(nullptr);
  CDetailsInfoSinglePage::SetRecord(record);
}

// ---- the family panel ----------------------------------------------------------------------

CDetailsInfoFamily::CDetailsInfoFamily(widget* parent, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, void* officer)
    : CDetailsInfoRecordPage(parent, x, y, w, h, officer, rdl::family::kPage, remembered_tab_) {}

void CDetailsInfoFamily::BuildPage(widget& pageFrame) {
  namespace f = rdl::family;
  widget* page = &pageFrame;
  // FillPage walks the same f::kRows by the same index, so one table entry fixes both where a row
  // stands and which column it shows. Reordering the table moves place and content together.
  for (std::size_t i = 0; i < widgets_.rows.size(); ++i)
    widgets_.rows[i] = MakeDetailsRow(page, f::kRows[i].layout);
  // Starts with -1, the id that ShowRecordPagePicture treats as no picture; FillPage supplies the
  // real one.
  widgets_.crest = MakeDetailsPicture(page, f::kCrest, -1);
  widgets_.face = MakeDetailsStyledPicture(page, f::kFace, f::kFaceStyle);
  widgets_.name = MakeDetailsText(page, f::kName);
  MakeDetailsDivider(page, f::kDivider, rdl::kHorizontalDivider);
}

void CDetailsInfoFamily::FillPage(void* subject) {
  namespace f = rdl::family;
  // A null officer needs no branch of its own: each text goes through RecordPageText, which gives
  // an empty string, and both pictures get -1 and are hidden.
  auto* officer = static_cast<CBushou*>(subject);
  for (std::size_t i = 0; i < widgets_.rows.size(); ++i)
    widgets_.rows[i]->SetValueText(RecordPageText(GetBushouColumn(f::kRows[i].column), officer));
  widgets_.name->SetText(RecordPageText(GetBushouColumn(f::column::kOfficer), officer));
  ShowRecordPagePicture(*widgets_.crest,
                        officer != nullptr ? officer->GetClanCrestPictureId() : -1);
  ShowRecordPagePicture(*widgets_.face,
                        officer != nullptr ? officer->GetKaoPictureId(f::kFaceSize) : -1);
}

// ---- the treasure panel --------------------------------------------------------------------

std::int32_t KahouCrestPictureId(const CKahou& treasure) {
  // The owning clan's crest comes first. A treasure without a valid owner clan falls back to the
  // crest of its holder's clan, and one with neither gives -1, which hides the picture. The caller
  // must have a treasure, as this takes a reference.
  const CSeiryoku* owner = treasure.GetOwnerClan();
  if (IsValidRecord(owner)) return owner->GetKamonPictureId(0);
  const CBushou* holder = treasure.GetHolder();
  return holder != nullptr ? holder->GetClanCrestPictureId() : -1;
}

CDetailsInfoKahou::CDetailsInfoKahou(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h, void* treasure)
    : CDetailsInfoRecordPage(parent, x, y, w, h, treasure, rdl::treasure::kPage, remembered_tab_) {}

void CDetailsInfoKahou::BuildPage(widget& pageFrame) {
  namespace t = rdl::treasure;
  widget* page = &pageFrame;
  // A reference, so the assignments below store into the member that FillPage reads later.
  page_widgets& p = widgets_;
  p.type = MakeDetailsRow(page, t::kTypeRow);
  p.grade = MakeDetailsRow(page, t::kGradeRow);
  p.source = MakeDetailsRow(page, t::kSourceRow);
  p.influence = MakeDetailsRow(page, t::kInfluenceRow);
  p.clan = MakeDetailsRow(page, t::kClanRow);
  // The row's pointer is not kept, because FillPage writes the loyalty through the separate texts
  // p.loyalty and p.loyaltyInfluence.
  MakeDetailsRow(page, t::kLoyaltyRow);
  MakeDetailsFrame(page, t::kDescriptionFrame, rdl::kAreaFrameImage);
  p.crest = MakeDetailsPicture(page, t::kCrest, -1);
  p.picture = MakeDetailsStyledPicture(page, t::kPicture, t::kPictureStyle);
  p.holderFace = MakeDetailsStyledPicture(page, t::kHolderFace, t::kHolderFaceStyle);
  p.name = MakeDetailsText(page, t::kName);
  p.description = MakeDetailsText(page, t::kDescription);
  MakeDetailsText(page, t::kOfficersCaption);
  p.holder = MakeDetailsText(page, t::kHolder);
  p.loyalty = MakeDetailsText(page, t::kLoyalty);
  p.loyaltyInfluence = MakeDetailsText(page, t::kLoyaltyInfluence);
  for (const layout_rect& rect : t::kDividers)
    MakeDetailsDivider(page, rect, rdl::kHorizontalDivider);
  MakeDetailsDivider(page, t::kVerticalDivider, rdl::kVerticalDivider);
}

void CDetailsInfoKahou::FillPage(void* subject) {
  namespace t = rdl::treasure;
  auto* treasure = static_cast<CKahou*>(subject);
  const page_widgets& p = widgets_;
  p.name->SetText(RecordPageText(GetKahouColumn(t::column::kTreasure), treasure));
  p.type->SetValueText(RecordPageText(GetKahouColumn(t::column::kType), treasure));
  p.grade->SetValueText(RecordPageText(GetKahouColumn(t::column::kGrade), treasure));
  p.source->SetValueText(RecordPageText(GetKahouColumn(t::column::kSource), treasure));
  p.influence->SetValueText(treasure != nullptr ? GetKahouEffectLabel(treasure) : "");
  // The wrapped string is a temporary that lives until the whole SetText statement ends, so it
  // outlasts the call even though it is made inside the conditional.
  p.description->SetText(
      treasure != nullptr
          ? RecordPageWrapped(treasure->GetDescription(), t::kDescriptionWrapWidth).c_str()
          : "");

  // A null treasure gives a null holder, so the branch below can rely on having both. That is why
  // it passes the treasure to the column getter without another test.
  CBushou* holder = treasure != nullptr ? treasure->GetHolder() : nullptr;
  if (holder != nullptr) {
    // While an officer holds the treasure, the clan row shows this fixed text; the clan column is
    // read only when there is no holder.
    p.clan->SetValueText(t::kHeldClan);
    p.holder->SetText(GetColumnCellText(*GetBushouColumn(t::kOfficerColumn), holder));
    p.loyalty->SetText(GetLoyaltyText(holder));
    // Pads the value to at least three characters inside the brackets: "5" becomes "(  5)" and
    // "100" becomes "(100)".
    p.loyaltyInfluence->SetText(ScratchPrintf(
        "(%3s)", GetColumnCellText(*GetKahouColumn(t::column::kLoyaltyInfluence), treasure)));
    ShowRecordPagePicture(*p.holderFace, holder->GetKaoPictureId(t::kHolderFaceSize));
  } else {
    // Everything the holder branch fills is reset here, otherwise moving from a held treasure to
    // an unheld one would leave the former officer's name, loyalty and face on the page.
    p.clan->SetValueText(RecordPageText(GetKahouColumn(t::column::kClan), treasure));
    p.holder->SetText("");
    p.loyalty->SetText("");
    p.loyaltyInfluence->SetText("");
    p.holderFace->SetHidden(true);
  }
  // Outside the branch above because the crest does not depend on a holder alone: an owner clan is
  // enough.
  ShowRecordPagePicture(*p.crest, treasure != nullptr ? KahouCrestPictureId(*treasure) : -1);
  ShowRecordPagePicture(*p.picture,
                        treasure != nullptr ? treasure->GetPictureId(t::kPictureSize) : -1);
}

// ---- the facility-kind panel ---------------------------------------------------------------

namespace {

// The kind's text field: its effect described.
const char* FacilityKindText(const CShisetsu& kind) {
  // sizeof counts bytes, which matches the char pointer whatever the element type of Params is.
  return FieldText(reinterpret_cast<const char*>(kind.Params), sizeof kind.Params);
}

// A facility kind's effect text, wrapped, into the first line; the lines after it emptied.
template <std::size_t N>
void ShowFacilityEffect(const std::array<framed_text_widget*, N>& lines, const CShisetsu* kind,
                        std::int32_t width) {
  // N is deduced from the array passed in, so panels with different numbers of lines can share
  // this. It must be at least 1, since the first line is written unconditionally.
  lines[0]->SetText(kind != nullptr ? RecordPageWrapped(FacilityKindText(*kind), width).c_str()
                                    : "");
  for (std::size_t i = 1; i < N; ++i) lines[i]->SetText("");
}

// Shows a facility-kind name on the page; a null kind shows an empty name.
const char* FacilityKindName(const CShisetsu* kind) {
  return kind != nullptr ? kind->GetName() : "";
}

}  // namespace

CDetailsInfoShisetsu::CDetailsInfoShisetsu(widget* parent, std::int32_t x, std::int32_t y,
                                           std::int32_t w, std::int32_t h, void* kind)
    : CDetailsInfoRecordPage(parent, x, y, w, h, kind, rdl::facility::kPage, remembered_tab_) {}

void CDetailsInfoShisetsu::BuildPage(widget& pageFrame) {
  namespace f = rdl::facility;
  widget* page = &pageFrame;
  for (const layout_rect& rect : f::kFrames) MakeDetailsFrame(page, rect, rdl::kAreaFrameImage);
  widgets_.name = MakeDetailsText(page, f::kName);
  for (const rdl::text_record& caption : f::kCaptions) MakeDetailsText(page, caption);
  widgets_.cost = MakeDetailsText(page, f::kCost);
  // The loop runs over the widget array, so the layout's kEffectLines needs at least as many
  // entries.
  for (std::size_t i = 0; i < widgets_.effect.size(); ++i)
    widgets_.effect[i] = MakeDetailsText(page, f::kEffectLines[i]);
  widgets_.resource = MakeDetailsText(page, f::kResource);
}

void CDetailsInfoShisetsu::FillPage(void* subject) {
  const auto* kind = static_cast<const CShisetsu*>(subject);
  widgets_.name->SetText(FacilityKindName(kind));
  // GetBuildAmount is a static function that takes the kind as an argument, so the null test has
  // to be made here. A null kind shows an empty cost, not 0.
  widgets_.cost->SetText(kind != nullptr ? NumToText(CShisetsu::GetBuildAmount(kind)) : "");
  ShowFacilityEffect(widgets_.effect, kind, rdl::facility::kEffectWrapWidth);
  widgets_.resource->SetText(kind != nullptr ? kind->GetResourceLabel() : "");
}

// ---- the resource-site panel ---------------------------------------------------------------

CDetailsInfoNamed::CDetailsInfoNamed(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h, void* kind)
    : CDetailsInfoRecordPage(parent, x, y, w, h, kind, rdl::named::kPage, remembered_tab_) {}

void CDetailsInfoNamed::BuildPage(widget& pageFrame) {
  namespace n = rdl::named;
  widget* page = &pageFrame;
  MakeDetailsFrame(page, n::kFrame, rdl::kAreaFrameImage);
  widgets_.name = MakeDetailsText(page, n::kName);
  MakeDetailsText(page, n::kEffectCaption);
  for (std::size_t i = 0; i < widgets_.effect.size(); ++i)
    widgets_.effect[i] = MakeDetailsText(page, n::kEffectLines[i]);
}

void CDetailsInfoNamed::FillPage(void* subject) {
  // The subject is read as a CShisetsu, the same record type the facility-kind panel takes, though
  // only the name and the effect text are shown. The cast is unchecked, so passing another record
  // type would misread memory.
  const auto* kind = static_cast<const CShisetsu*>(subject);
  widgets_.name->SetText(FacilityKindName(kind));
  ShowFacilityEffect(widgets_.effect, kind, rdl::named::kEffectWrapWidth);
}

// ---- the policy panel ----------------------------------------------------------------------

CDetailsInfoSeisaku::CDetailsInfoSeisaku(widget* parent, std::int32_t x, std::int32_t y,
                                         std::int32_t w, std::int32_t h, void* policy)
    : CDetailsInfoRecordPage(parent, x, y, w, h, policy, rdl::policy::kPage, remembered_tab_) {}

void CDetailsInfoSeisaku::BuildPage(widget& pageFrame) {
  namespace p = rdl::policy;
  widget* page = &pageFrame;
  page_widgets& w = widgets_;
  for (const layout_rect& rect : p::kFrames) MakeDetailsFrame(page, rect, rdl::kAreaFrameImage);
  w.name = MakeDetailsText(page, p::kName);
  for (const rdl::text_record& caption : p::kCaptions) MakeDetailsText(page, caption);
  w.tenet = MakeDetailsText(page, p::kTenet);
  w.innovation = MakeDetailsText(page, p::kInnovation);
  w.cost = MakeDetailsText(page, p::kCost);
  w.popularity = MakeDetailsText(page, p::kPopularity);
  // One loop builds both columns and is bounded by the merit array alone, so the demerit array and
  // both layout tables must be at least as long.
  for (std::size_t i = 0; i < w.merit.size(); ++i) {
    w.merit[i] = MakeDetailsText(page, p::kMeritLines[i]);
    w.demerit[i] = MakeDetailsText(page, p::kDemeritLines[i]);
  }
}

void CDetailsInfoSeisaku::FillPage(void* subject) {
  namespace p = rdl::policy;
  const page_widgets& w = widgets_;
  auto* policy = static_cast<CSeisaku*>(subject);
  // Null is handled up front because the code below reads the policy's fields directly. The list
  // names each text one by one: a new text or a longer merit or demerit array has to be added here
  // too, or it would keep the former policy's content.
  if (policy == nullptr) {
    for (framed_text_widget* text : {w.name, w.tenet, w.innovation, w.cost, w.popularity,
                                     w.merit[0], w.merit[1], w.demerit[0], w.demerit[1]})
      text->SetText("");
    return;
  }
  w.name->SetText(policy->GetName());
  w.tenet->SetText(GetColumnCellText(*GetSeisakuColumn(p::kTenetColumn), policy));
  // Each number is padded to three places so the ranges line up: 5 and 100 give "  5", the
  // separator, then "100". The casts make the arguments match %d whatever the width of the fields.
  w.innovation->SetText(ScratchPrintf("%3d%s%3d", std::int32_t(policy->minInnovation),
                                      p::kRangeSeparator, std::int32_t(policy->maxInnovation)));
  // A base cost of 20 gives "20/" followed by the kMonth text.
  w.cost->SetText(ScratchPrintf("%d/%s", std::int32_t(policy->baseCost), p::kMonth));
  w.popularity->SetText(PolicyPopularityText(policy->effect[kPopularityLimitEffect]));
  // The policy's description has two parts: index 0 goes to the merit side and index 1 to the
  // demerit side, both wrapped to the same width.
  w.merit[0]->SetText(
      RecordPageWrapped(FieldText(policy->description[0]), p::kTextWrapWidth).c_str());
  w.demerit[0]->SetText(
      RecordPageWrapped(FieldText(policy->description[1]), p::kTextWrapWidth).c_str());
}

// ---- the tactic panel ----------------------------------------------------------------------

CDetailsInfoTactic::CDetailsInfoTactic(widget* parent, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, void* tactic)
    : CDetailsInfoRecordPage(parent, x, y, w, h, tactic, rdl::tactic::kPage, remembered_tab_) {}

void CDetailsInfoTactic::BuildPage(widget& pageFrame) {
  namespace t = rdl::tactic;
  widget* page = &pageFrame;
  page_widgets& w = widgets_;
  w.type = MakeDetailsRow(page, t::kTypeRow);
  w.command = MakeDetailsRow(page, t::kCommandRow);
  MakeDetailsFrame(page, t::kFrame, rdl::kAreaFrameImage);
  w.name = MakeDetailsText(page, t::kName);
  MakeDetailsText(page, t::kExplanationCaption);
  w.explanation = MakeDetailsText(page, t::kExplanation);
  // Created with the page as its parent, like the other widgets, and kept because its count
  // changes with each tactic.
  w.stars = new star_gauge_widget(page, t::kStars, t::kStarImage);
}

void CDetailsInfoTactic::FillPage(void* subject) {
  namespace t = rdl::tactic;
  const page_widgets& w = widgets_;
  auto* tactic = static_cast<CSenpou*>(subject);
  w.name->SetText(RecordPageText(GetSenpouColumn(t::kNameColumn), tactic));
  w.type->SetValueText(RecordPageText(GetSenpouColumn(t::kTypeColumn), tactic));
  // Emptied for every tactic: the cost is shown by the star gauge below and not as a number in
  // this row.
  w.command->SetValueText("");
  w.explanation->SetText(
      tactic != nullptr
          ? RecordPageWrapped(tactic->GetDescription(), t::kExplanationWrapWidth).c_str()
          : "");
  // Integer division drops a partial star: a cost one short of three times kCommandPerStar shows
  // 2. Without a tactic the count is 0, which clears the stars of the former one.
  w.stars->SetCount(tactic != nullptr ? tactic->GetCost() / t::kCommandPerStar : 0);
}
