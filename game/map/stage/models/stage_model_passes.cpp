// The visible-model passes: instance data, drawing, pass submission, seasons, the frame's
// end and the shaded footprints.
#include "game/map/stage/models/stage_model_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/model/model_object.h"
#include "game/map/stage/renderer/stage_render_geometry.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr StageColour kStageWhite = {1.0f, 1.0f, 1.0f, 1.0f};
// The step is 37 - 33 = 4, added to the batch pass on a flagged cell.
constexpr std::int32_t kFlaggedCellPassStep = kStageBatchPassFlaggedCell - kStageBatchPass;

// The instance record of a part: the first three columns of its world matrix, each as a
// row, then the colour white (the engine's 64-byte instance record).
void WriteInstanceRecord(std::byte* out, const Matrix44& world) {
  float record[16];
  // The translation sits in row 3, so it becomes the fourth float of each stored row. The matrix's
  // last column is left out, which suits affine matrices only.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r) record[4 * c + r] = world.m[r][c];
  std::copy(kStageWhite.begin(), kStageWhite.end(), record + 12);
  static_assert(sizeof record == CStageObjectFrame::kInstanceBlockBytes);
  std::memcpy(out, record, sizeof record);
}

// The half-open range of cells [first, last) that [centre - half, centre + half] covers on
// one axis, clamped to the grid; empty for a point that is not a number.
struct StageCellSpan {
  // 64-bit, so that multiplying two spans and scaling a count by 100 do not overflow 32 bits.
  std::int64_t first = 0;
  std::int64_t last = 0;
};
// Centre 10, half 2.5, origin 0 and cell size 5 give 1.5 and 2.5, so cells [1, 3). An upper edge
// exactly on a boundary also takes in the cell beyond it.
StageCellSpan FootprintSpan(float centre, float half, float origin, float cellSize,
                            std::uint32_t cells) {
  const double low = (double(centre) - half - origin) / cellSize;
  const double high = (double(centre) + half - origin) / cellSize;
  // The negated comparison also rejects a cell size that is not a number; non-finite bounds must
  // not reach the integer casts below.
  if (!(cellSize > 0.0f) || !std::isfinite(low) || !std::isfinite(high)) return {};
  const double count = cells;
  // Clamping precedes the casts to keep them in range. A footprint wholly off the grid gets two
  // equal ends, hence an empty span.
  return {std::int64_t(std::clamp(std::floor(low), 0.0, count)),
          std::int64_t(std::clamp(std::floor(high) + 1.0, 0.0, count))};
}

}  // namespace

obgl::CModelObject* StagePartMesh(CStageObject& model, std::int32_t part) {
  obgl::CModelObject** slot = model.GetPartModelSlot(part);
  obgl::CModelObject* bound = slot != nullptr ? *slot : nullptr;
  return bound != nullptr && bound->GetModel() != nullptr ? bound : nullptr;
}

// Decided by pointer identity: a slot holding the part's own attachment is no batch part, and
// neither is an empty slot.
bool IsBatchPart(CStageObject& model, std::int32_t part) {
  obgl::CModelObject** slot = model.GetPartModelSlot(part);
  return slot != nullptr && *slot != nullptr && *slot != model.GetPartAttachment(part);
}

std::int32_t CSceneryLibraryBatches::GetInstanceBatch(std::int32_t modelId) const {
  // A negative id gives the first index past the batches, which SubmitModel rejects; cast to
  // unsigned it would become a huge id.
  return modelId < 0 ? kStageInstanceBatchCount
                     : std::int32_t(library_.GetInstanceBatch(std::uint32_t(modelId)));
}

bool CSceneryLibraryBatches::HasPendingInstances(std::int32_t batch) const {
  return batch >= 0 && library_.HasPendingInstances(std::uint32_t(batch));
}

void CSceneryLibraryBatches::SetDrawMatrix(std::int32_t batch, const Matrix44* world) {
  if (CSceneryModelSlot* slot = batch >= 0 ? library_.Slot(std::uint32_t(batch)) : nullptr)
    slot->SetDrawMatrix(world, -1);
}

void CSceneryLibraryBatches::MarkBatchUsed(std::int32_t batch) {
  if (batch >= 0) library_.MarkBatchUsed(std::uint32_t(batch));
}

CStageModelPasses::CStageModelPasses() {
  outline_.fill(kStageWhite);
  // Room for 1,024 / 64 = 16 records, as many as the frame's block can hand out.
  bound_.reserve(CStageObjectFrame::kInstanceArenaBytes / CStageObjectFrame::kInstanceBlockBytes);
}

CStageModelPasses& CStageModelPasses::Get() {
  static CStageModelPasses passes;
  return passes;
}

const StageColour& CStageModelPasses::OutlineColour(std::int32_t flags) const {
  // The reference points into the table, and draw items keep its address: a colour changed before
  // the list is drawn also changes for parts already submitted.
  return outline_[flags >= 0 && flags < kStageOutlineColourCount ? std::size_t(flags) : 0];
}

void CStageModelPasses::SetOutlineColour(std::int32_t index, const StageColour& colour) {
  if (index >= 0 && index < kStageOutlineColourCount) outline_[std::size_t(index)] = colour;
}

std::uint16_t CStageModelPasses::Tone(std::int32_t shadowFlag) {
  // The first call fixes the last entry for good, so the alternate switch must be set before it.
  // With the switch on, shadow flags of 2 or more then give tone 2.
  if (!tonesFixed_) {
    tones_[2] = alternateTone_ ? 2 : 1;
    tonesFixed_ = true;
  }
  return tones_[std::size_t(std::clamp(shadowFlag, 0, 2))];
}

const std::byte* CStageModelPasses::InstanceData(const CStageObject& model,
                                                 std::int32_t part) const {
  // Records are found by object address and part, so a model must stay where it is in memory while
  // its record is bound.
  for (const BoundInstance& b : bound_)
    if (b.model == &model && b.part == part) return b.data;
  return nullptr;
}

// Must run before SubmitModelPasses, which leaves out parts that need a record and have none.
// Calling it again in a frame reuses the pieces already taken.
void CStageModelPasses::BindInstanceData() {
  // Each bound piece took 64 bytes: three of them need at least 192 used, and a smaller figure
  // means the block began anew.
  CStageObjectFrame& frame = CStageObjectFrame::Get();
  // The frame's block was reset since these pieces were taken: they are handed out anew.
  if (frame.InstanceBytesUsed() < bound_.size() * CStageObjectFrame::kInstanceBlockBytes)
    bound_.clear();
  for (CStageObject* model : frame.Visible()) {
    for (std::int32_t i = 0; i < model->GetPartCount(); ++i) {
      if (StagePartMesh(*model, i) == nullptr || IsBatchPart(*model, i)) continue;
      auto* data = const_cast<std::byte*>(InstanceData(*model, i));
      if (data == nullptr) {
        data = frame.TakeInstanceBlock();
        // The loop goes on rather than stopping, because later parts may already own a piece that
        // needs its matrix refreshed.
        if (data == nullptr) continue;  // the block is used up: not drawn this frame
        bound_.push_back(BoundInstance{model, i, data});
      }
      // Written on every call, also for a piece already bound, so that a model moved in between is
      // drawn at its new place.
      WriteInstanceRecord(data, *model->GetPartMatrix(i));
    }
  }
}

void CStageModelPasses::DrawVisibleModels(IStageModelRenderer& renderer, std::int32_t pass) const {
  renderer.Begin(pass);
  for (CStageObject* model : CStageObjectFrame::Get().Visible()) renderer.Draw(*model);
  renderer.DrawEffectInstances();
  renderer.End();
}

// Appends to both lists without clearing them; emptying them between frames is up to the caller.
void CStageModelPasses::SubmitModelPasses(CStageModelDrawList& partList,
                                          CStageModelDrawList& batchList, bool shadowPass,
                                          const StageModelPassInputs& inputs) {
  const StageGraphicsSettings& settings = inputs.settings;
  // Leaving before Tone also means that this call does not fix the tone table.
  if (shadowPass && settings.shadowFlag == 0) return;
  const std::uint16_t tone = Tone(settings.shadowFlag);
  const std::int32_t f = settings.passFlag != 0 ? 1 : 0;
  for (CStageObject* model : CStageObjectFrame::Get().Visible())
    SubmitModel(*model, partList, batchList, shadowPass, inputs, tone, f);
}

void CStageModelPasses::SubmitModel(CStageObject& model, CStageModelDrawList& partList,
                                    CStageModelDrawList& batchList, bool shadowPass,
                                    const StageModelPassInputs& inputs, std::uint16_t tone,
                                    std::int32_t f) {
  const StageGraphicsSettings& settings = inputs.settings;
  // Looked up once at the model's position and shared by all its parts; without terrain the cell
  // counts as unflagged.
  const std::int32_t c =
      inputs.terrain != nullptr && CellFlag4000(*inputs.terrain, model.GetPosition())
          ? kFlaggedCellPassStep
          : 0;
  const std::int32_t flags = model.GetHighlightFlags();
  // Greying takes precedence over the highlight colour.
  const float* tint = model.IsGreyed() ? kShadedColour.data() : OutlineColour(flags).data();
  for (std::int32_t i = 0; i < model.GetPartCount(); ++i) {
    obgl::CModelObject* mesh = StagePartMesh(model, i);
    if (mesh == nullptr) continue;
    const std::int32_t id = model.GetPartModelId(i);
    if (shadowPass && IsTopTierPartId(std::uint32_t(id))) continue;  // casts no shadow
    StageModelDrawItem item;
    item.model = mesh;
    item.modelId = id;
    // A pointer to the model's matrix, not a copy: the model must outlive the list's use, and a
    // later matrix change shows in the item.
    item.transform = model.GetPartMatrix(i);
    if (IsBatchPart(model, i)) {
      if (inputs.batches == nullptr) continue;
      const std::int32_t batch = inputs.batches->GetInstanceBatch(id);
      // The range test comes first, so the index that stands for no batch is dropped before the
      // library is asked.
      if (batch < 0 || batch >= kStageInstanceBatchCount ||
          !inputs.batches->HasPendingInstances(batch))
        continue;
      inputs.batches->SetDrawMatrix(batch, item.transform);
      item.pass = kStageBatchPass;
      if (!shadowPass) {
        item.tone = tone;
        // With the pass flag set on a flagged cell this is 33 + 1 + 4 = 38; the shadow pass keeps
        // plain 33, tone 0 and no colour.
        item.pass += f + c;
        item.colour = tint;
      }
      batchList.Add(item);
      inputs.batches->MarkBatchUsed(batch);
      continue;
    }
    item.instanceData = InstanceData(model, i);
    // Reached by parts the used-up block had no piece for.
    if (item.instanceData == nullptr) continue;
    if (!shadowPass) {
      item.tone = settings.shadowFlag != 0 ? tone : 0;
      // Only 0 or 1 here: the flagged-cell step applies to batch parts alone.
      item.pass = f;
      if (CStageModelSeasonTable::HasSeasonVariant(id)) item.textureVariant = season_.Variant(id);
      // Tint and owner texture exclude each other. Without the tint, greying does not show in the
      // item, and a highlight of 3 picks owner texture 3, while 9 falls back to entry 0.
      if (settings.highDetail != 0 && settings.altFlag == 0)
        item.colour = tint;
      else if (flags != 0)
        item.ownerTexture = inputs.ownerTextures[flags < kStageOutlineColourCount ? flags : 0];
    }
    partList.Add(item);
  }
}

void CStageModelPasses::ApplySeasonToVisibleModels(const CStageModelSeasonTable& table) {
  // The table is copied, so later edits to the caller's table need another call to take effect.
  season_ = table;
}

void CStageModelPasses::EndModelFrame() {
  CStageObjectFrame::Get().ReleaseVisible();
  // Records must go together with the visible list, or a model listed next frame could match a
  // piece of the old one.
  bound_.clear();
}

void CStageModelPasses::UpdateShadedFootprints(CStageObjectPool& pool,
                                               const CTerrainHeightField& terrain) {
  for (const std::int32_t index : pool.Deferred())
    if (index >= 0 && index < pool.Capacity())
      ComputeShadedFootprint(pool.GetElement(index), terrain);
  // Emptied only after the loop, which walks this same list.
  pool.ClearDeferred();
}

void CStageModelPasses::ComputeShadedFootprint(CStageObject& model,
                                               const CTerrainHeightField& terrain) {
  const Vector4 centre = model.GetPosition();
  // A footprint of 2 reaches 2 x 2.5 x 0.5 = 2.5 units to each side of the centre.
  const float halfX = float(model.GetFootprintX()) * kStageFootprintCellUnits * 0.5f;
  const float halfZ = float(model.GetFootprintZ()) * kStageFootprintCellUnits * 0.5f;
  const StageCellSpan xs = FootprintSpan(centre.x, halfX, terrain.GetOriginX(),
                                         terrain.GetCellSizeX(), terrain.GetCellsX());
  const StageCellSpan zs = FootprintSpan(centre.z, halfZ, terrain.GetOriginZ(),
                                         terrain.GetCellSizeZ(), terrain.GetCellsZ());
  const std::int64_t covered = (xs.last - xs.first) * (zs.last - zs.first);
  // Also keeps the division below from dividing by zero.
  if (covered <= 0) return;
  std::int64_t flagged = 0;
  for (std::int64_t z = zs.first; z < zs.last; ++z)
    for (std::int64_t x = xs.first; x < xs.last; ++x) {
      // A null cell still counts as covered, but not as flagged.
      const TerrainCell* cell = terrain.GetCell(std::uint32_t(x), std::uint32_t(z));
      if (cell != nullptr && (cell->flags & kCellFlagDark) != 0) ++flagged;
    }
  // The integer division truncates, so at least half the cells must be flagged: 2 of 4 gives 50
  // and shades, while 99 of 200 gives 49 and does not.
  model.SetGreyed(flagged * 100 / covered > kStageShadedPercent);
}
