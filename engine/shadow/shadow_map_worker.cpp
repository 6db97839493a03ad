/*
 * Runs one shadow job from start to end: RunShadowJob has the worker read its settings from the
 * result's snapshot, fit the light to the receivers, test the casters view by view and write the
 * fitted values back to the same snapshot. The worker classes differ in the light kinds they
 * accept and in the state object that does their geometry. The order Prepare, BeginFit, caster
 * tests, EndView, FinishFit, Store matters, since each step uses what the earlier ones left in the
 * worker's members. Because of those members a worker can run one job at a time.
 */
#include "engine/shadow/shadow_map_worker.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/shadow/shadow_caster_collectors.h"
#include "engine/shadow/shadow_map_result.h"

namespace obgl {

namespace {

bool IsPlainLightKind(EShadowLightKind kind) {
  return kind == EShadowLightKind::kDirectional || kind == EShadowLightKind::kPoint ||
         kind == EShadowLightKind::kSpot;
}

// Partitions [0, count) around the first element (equal ones to its left); the pivot's final
// index.
uint32_t PartitionShadowList(uint32_t* handles, float* depths, uint32_t count) {
  // Needs at least one element, which the caller's loop condition ensures. During the scan,
  // entries 1 to last are not above the pivot and those from last + 1 up to i are. Depths 5, 3, 8,
  // 2 become 5, 3, 2, 8, and the closing swap gives 2, 3, 5, 8 with the pivot at index 2.
  const float pivot = depths[0];
  uint32_t last = 0;
  for (uint32_t i = 1; i < count; ++i) {
    if (depths[i] <= pivot) {
      ++last;
      std::swap(depths[i], depths[last]);
      std::swap(handles[i], handles[last]);
    }
  }
  std::swap(depths[0], depths[last]);
  std::swap(handles[0], handles[last]);
  return last;
}

}  // namespace

// Sorts by ascending depth and moves the handles in step, so an index names the same caster in
// both arrays. Casters of equal depth may change their order. Counts of 0 and 1 return at once,
// which the empty sides of a split rely on.
void SortShadowList(uint32_t* handles, float* depths, uint32_t count) {
  // The smaller side recurses, the larger one loops, so the depth stays logarithmic.
  while (count > 1) {
    const uint32_t pivot = PartitionShadowList(handles, depths, count);
    const uint32_t right = count - pivot - 1;
    // With 8 entries and the pivot at index 2, the 2 on the left recurse and the loop goes on with
    // the 5 on the right.
    if (pivot < right) {
      SortShadowList(handles, depths, pivot);
      handles += pivot + 1;
      depths += pivot + 1;
      count = right;
    } else {
      SortShadowList(handles + pivot + 1, depths + pivot + 1, right);
      count = pivot;
    }
  }
}

// Returns false without a result or when Prepare refuses the job; in both cases nothing is stored
// in the snapshot. The distances array is scratch indexed exactly like the lists, so it needs room
// for the casters of all views together.
bool RunShadowJob(CShadowMapWorkerBase& worker, const S_SHADOW_VIEW& job, float* distances) {
  CShadowMapChannelResult* result = job.result;
  if (result == nullptr) return false;
  // Cleared before Prepare can fail, so a refused job leaves empty lists and not those of an
  // earlier job. Views past the worker's own count keep these zeros too.
  for (uint32_t i = 0; i < result->ViewCount(); ++i) {
    result->ViewCounts()[i] = 0;
    result->ViewStarts()[i] = 0;
  }
  if (!worker.Prepare(job, result->Snapshot())) return false;
  // Prepare may change the view count (a cascade kind's slice count).
  const uint32_t views = std::min(worker.ViewCount(), result->ViewCount());
  const Matrix44* boxes = result->Boxes();
  // Receivers fill the front of the box array, so with 4 of them caster 0 is box 4, while its
  // handle is still entry 0 of the handle array.
  const Matrix44* casters = boxes + job.receiverCount;
  const uint32_t casterCount = std::min(job.casterCount, result->CasterCapacity());
  const uint32_t* handles = result->CasterHandles();
  uint32_t* lists = result->Lists();
  // Must come before the loop, because GetCasterFunction decides by the focus that the fit to the
  // receivers produced.
  worker.BeginFit(boxes);
  uint32_t start = 0;
  for (uint32_t view = 0; view < views; ++view) {
    result->ViewStarts()[view] = start;
    uint32_t count = 0;
    // A null function means that this view takes no casters. Its list stays empty, but EndView
    // still runs for it.
    if (ShadowWorkerCasterFunction test = worker.GetCasterFunction(job.lightKind, view)) {
      for (uint32_t c = 0; c < casterCount; ++c) {
        float depth = 0.0f;
        // A caster of handle 0 still shapes the fit; it is only never listed.
        if (!test(worker, view, casters[c], &depth) || handles[c] == 0) continue;
        // With one view, lists and handles are the same array. The write index never passes c, so
        // no unread handle is lost: 7, 0, 9 gives the list 7, 9. The handles are used up by this,
        // so they have to be written again before another job. With more views the handle array is
        // separate and each view reads it afresh.
        lists[start + count] = handles[c];
        distances[start + count] = depth;
        ++count;
      }
    }
    result->ViewCounts()[view] = count;
    // Has to run before the next view's tests, since the slices of a cascade can share one point
    // buffer that those tests fill again.
    worker.EndView(view);
    // A flag of 0 keeps the casters in the order they were added. Only this view's range is
    // sorted, so the lists of other views are not disturbed.
    if (job.sortFlag != 0) SortShadowList(lists + start, distances + start, count);
    // Lists are packed without gaps: counts of 3, 0 and 2 give starts of 0, 3 and 3.
    start += count;
  }
  worker.FinishFit();
  worker.Store(result->Snapshot());
  return true;
}

// ---- the base ----

bool CShadowMapWorkerBase::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  // Checked here for all kinds, so the derived versions call this before they read their settings
  // from the snapshot.
  if (snapshot == nullptr) return false;
  job_ = job;
  // The copy outlives the call, so it drops the pointer and the worker holds on to no result
  // between jobs.
  job_.result = nullptr;
  return true;
}

void CShadowMapWorkerBase::StoreLight(EShadowLightKind* kind,
                                      uint8_t description[kLightDescriptionSize]) const {
  *kind = job_.lightKind;
  // Taken from the worker's own copy of the job, which the fit may have been given to change, and
  // not from the job as posted.
  std::memcpy(description, job_.lightDescription, kLightDescriptionSize);
}

// ---- uniform ----

bool CUniformShadowMapWorker::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  // The kind is tested first, so a light that is refused here does not replace the job held from
  // before.
  if (!IsPlainLightKind(job.lightKind) || !CShadowMapWorkerBase::Prepare(job, snapshot))
    return false;
  spot_.minimumNear = static_cast<const S_UNIFORM_SHADOW_SNAPSHOT*>(snapshot)->spotMinimumNear;
  return true;
}

void CUniformShadowMapWorker::BeginFit(const Matrix44* boxes) {
  // All three states are reset whatever the kind, because the next job may bring another kind of
  // light to the same worker.
  directional_.ResetForFrame();
  spot_.ResetForFrame();
  point_.ResetForFrame();
  switch (job_.lightKind) {
    case EShadowLightKind::kDirectional:
      FocusDirectionalShadow(&directional_, &lightView_, job_, boxes);
      break;
    case EShadowLightKind::kPoint:
      FocusPointShadow(&point_, &lightView_, job_, boxes);
      break;
    case EShadowLightKind::kSpot:
      FocusSpotShadow(&spot_, &lightView_, job_, boxes);
      break;
    case EShadowLightKind::kNone:
      break;
  }
}

// Runs after the caster tests, since those tests update the same state that the projection is
// built from. The mask has one bit because there is one view: 1 with casters, 0 without. Prepare
// lets no kNone job get this far.
void CUniformShadowMapWorker::FinishFit() {
  switch (job_.lightKind) {
    case EShadowLightKind::kDirectional:
      // Gets the light view and the job by pointer, so Store has to read both after this call.
      BuildDirectionalShadowProjection(&directional_, &shadowMatrix_, &lightView_, lightRecord_,
                                       &job_);
      activeMask_ = directional_.hasCasters != 0 ? 1u : 0u;
      break;
    case EShadowLightKind::kPoint:
      BuildPointShadowProjection(&point_, &shadowMatrix_, lightView_, lightRecord_);
      activeMask_ = point_.hasCasters != 0 ? 1u : 0u;
      break;
    case EShadowLightKind::kSpot:
      BuildSpotShadowProjection(&spot_, &shadowMatrix_, lightView_, lightRecord_);
      activeMask_ = spot_.hasCasters != 0 ? 1u : 0u;
      break;
    case EShadowLightKind::kNone:
      break;
  }
}

void CUniformShadowMapWorker::Store(void* snapshot) const {
  auto* out = static_cast<S_UNIFORM_SHADOW_SNAPSHOT*>(snapshot);
  StoreLight(&out->lightKind, out->lightDescription);
  out->shadowMatrix = shadowMatrix_;
  out->lightView = lightView_;
  out->lightRecord[0] = lightRecord_[0];
  out->lightRecord[1] = lightRecord_[1];
  out->activeMask = activeMask_;
}

ShadowWorkerCasterFunction CUniformShadowMapWorker::GetCasterFunction(EShadowLightKind kind,
                                                                      uint32_t view) const {
  // There is one view, so any other index has no test. For view 0 the answer depends on the focus
  // of the state that matches the light, and without focus no caster is tested.
  if (view != 0) return nullptr;
  switch (kind) {
    case EShadowLightKind::kDirectional:
      return directional_.hasFocus != 0 ? &CollectDirectional : nullptr;
    case EShadowLightKind::kPoint:
      return point_.hasFocus != 0 ? &CollectPoint : nullptr;
    case EShadowLightKind::kSpot:
      return spot_.hasFocus != 0 ? &CollectSpot : nullptr;
    case EShadowLightKind::kNone:
      break;
  }
  return nullptr;
}

bool CUniformShadowMapWorker::CollectDirectional(CShadowMapWorkerBase& worker, uint32_t,
                                                 const Matrix44& box, float* depth) {
  // The cast holds because this function is handed out by this class's GetCasterFunction, and
  // RunShadowJob passes it the worker it asked. The other static tests below rely on the same
  // pairing. The view index is ignored, as it can only be 0.
  auto& self = static_cast<CUniformShadowMapWorker&>(worker);
  return CollectDirectionalCaster(&self.directional_, self.lightView_, box, depth);
}

bool CUniformShadowMapWorker::CollectPoint(CShadowMapWorkerBase& worker, uint32_t,
                                           const Matrix44& box, float* depth) {
  auto& self = static_cast<CUniformShadowMapWorker&>(worker);
  return CollectPointCaster(&self.point_, self.job_, self.lightView_, box, depth);
}

bool CUniformShadowMapWorker::CollectSpot(CShadowMapWorkerBase& worker, uint32_t,
                                          const Matrix44& box, float* depth) {
  auto& self = static_cast<CUniformShadowMapWorker&>(worker);
  return CollectSpotCaster(&self.spot_, self.job_, self.lightView_, box, depth);
}

// ---- light-space perspective ----

void CLSPShadowMapWorker::SetCasterStorage(Vector4* points, uint32_t casterCapacity) {
  // Keeps the pointer without copying the points, and each BeginFit passes it on, so the storage
  // must outlive the jobs. The size is given in casters.
  points_ = points;
  pointCapacity_ = casterCapacity;
}

bool CLSPShadowMapWorker::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  if (job.lightKind != EShadowLightKind::kDirectional ||
      !CShadowMapWorkerBase::Prepare(job, snapshot))
    return false;
  // Settings go to setting_, while values for the fit itself go to state_. Whether the warp is on
  // is not among the values read here.
  const auto* in = static_cast<const S_LSP_SHADOW_SNAPSHOT*>(snapshot);
  setting_.warpThreshold = in->warpThreshold;
  setting_.closedFormThreshold = in->closedFormThreshold;
  setting_.mode = in->mode;
  setting_.automaticN = in->automaticN;
  state_.centreOffset = in->centreOffset;
  state_.minimumN = in->minimumN;
  state_.warpDistance = in->warpDistance;
  // The state reads the job and the settings through pointers to this worker's members, so it sees
  // the copies made above.
  state_.SetLinks(&job_, &setting_);
  return true;
}

void CLSPShadowMapWorker::BeginFit(const Matrix44* boxes) {
  state_.SetCasterStorage(points_, pointCapacity_);
  state_.ResetForFrame();
  state_.Focus(boxes);
}

void CLSPShadowMapWorker::FinishFit() { state_.BuildShadowMatrix(&shadowMatrix_); }

void CLSPShadowMapWorker::Store(void* snapshot) const {
  auto* out = static_cast<S_LSP_SHADOW_SNAPSHOT*>(snapshot);
  StoreLight(&out->lightKind, out->lightDescription);
  out->shadowMatrix = shadowMatrix_;
  // This fit produces a single matrix, so the second slot is filled with the identity.
  out->secondMatrix = IdentityMatrix44();
  out->activeMask = state_.hasCasters != 0 ? 1u : 0u;
}

ShadowWorkerCasterFunction CLSPShadowMapWorker::GetCasterFunction(EShadowLightKind kind,
                                                                  uint32_t view) const {
  if (kind != EShadowLightKind::kDirectional || view != 0 || state_.focused == 0) return nullptr;
  // With the warp on, casters are tested only when there is a buffer for their points; without a
  // buffer the list stays empty. With the warp off the buffer is not required.
  if (setting_.warpOn != 0 && state_.casterPoints == nullptr) return nullptr;
  return &Offer;
}

bool CLSPShadowMapWorker::Offer(CShadowMapWorkerBase& worker, uint32_t, const Matrix44& box,
                                float* depth) {
  return static_cast<CLSPShadowMapWorker&>(worker).state_.OfferCaster(box, depth);
}

// ---- cascaded light-space perspective ----

CCascadedLSPShadowMapWorker::CCascadedLSPShadowMapWorker() : CShadowMapWorkerBase(2) {
  // Matches the view count of 2 given to the base, so the two agree until Prepare sets both from a
  // snapshot.
  state_.sliceCount = 2;
  state_.SetLinks(&job_);
}

void CCascadedLSPShadowMapWorker::SetCasterStorage(Vector4* points, uint32_t casterCapacity) {
  points_ = points;
  pointCapacity_ = casterCapacity;
}

bool CCascadedLSPShadowMapWorker::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  if (job.lightKind != EShadowLightKind::kDirectional ||
      !CShadowMapWorkerBase::Prepare(job, snapshot))
    return false;
  const auto* in = static_cast<const S_CASCADE_LSP_SHADOW_SNAPSHOT*>(snapshot);
  // Keeps the count within the fixed arrays and at least 1, so slice 0 exists for FinishFit: a
  // count of 0 becomes 1.
  state_.sliceCount = std::clamp<uint32_t>(in->sliceCount, 1, kMaxCascadeSlices);
  state_.settings.warpThreshold = in->warpThreshold;
  state_.settings.closedFormThreshold = in->closedFormThreshold;
  state_.settings.mode = in->mode;
  state_.settings.automaticN = in->automaticN;
  // A running maximum keeps the splits from decreasing: 10, 30, 20 for three slices become 10, 30,
  // 30. Slots past the slice count repeat the last value, so they hold no leftovers from the
  // snapshot.
  float last = in->splits[0];
  for (uint32_t i = 0; i < kMaxCascadeSlices; ++i) {
    if (i < state_.sliceCount) last = std::max(last, in->splits[i]);
    state_.splitDistances[i] = last;
    state_.slices[i].centreOffset = in->centreOffsets[i];
    state_.slices[i].minimumN = in->minimumN[i];
    state_.slices[i].warpDistance = in->warpDistances[i];
  }
  state_.SetLinks(&job_);
  // RunShadowJob asks for the view count after Prepare, so this decides how many slices it loops
  // over.
  viewCount_ = state_.sliceCount;
  return true;
}

void CCascadedLSPShadowMapWorker::BeginFit(const Matrix44* boxes) {
  // Every slice gets the same buffer, so its points belong to one slice at a time, the one whose
  // view is being tested.
  for (S_LSP_SHADOW_STATE& slice : state_.slices) slice.SetCasterStorage(points_, pointCapacity_);
  touchedMask_ = 0;
  state_.ResetForFrame();
  state_.Focus(boxes);
}

void CCascadedLSPShadowMapWorker::EndView(uint32_t view) {
  // Builds the slice's matrix while the shared buffer still holds that slice's points. Waiting
  // until FinishFit would leave only the points of the last slice that wrote them.
  if (view < kMaxCascadeSlices) state_.BuildCascadeMatrix(&matrices_[view], view);
}

void CCascadedLSPShadowMapWorker::FinishFit() {
  // Uses the matrix of slice 0, which EndView built during the loop, so it cannot move to an
  // earlier step.
  state_.GetCascadeSelectParam(constants_, matrices_[0]);
}

void CCascadedLSPShadowMapWorker::Store(void* snapshot) const {
  auto* out = static_cast<S_CASCADE_LSP_SHADOW_SNAPSHOT*>(snapshot);
  StoreLight(&out->lightKind, out->lightDescription);
  // Copies every slot, also those past the slice count. The active mask tells which slices took
  // casters in this job.
  std::copy(std::begin(matrices_), std::end(matrices_), out->sliceMatrices);
  std::copy(std::begin(constants_), std::end(constants_), out->selectConstants);
  out->activeMask = touchedMask_;
}

ShadowWorkerCasterFunction CCascadedLSPShadowMapWorker::GetCasterFunction(EShadowLightKind kind,
                                                                          uint32_t view) const {
  // The range test comes before the shift, so the mask is asked only about real slices. A slice
  // mask of 5 lets slices 0 and 2 take casters and leaves the list of slice 1 empty.
  if (kind != EShadowLightKind::kDirectional || view >= state_.sliceCount ||
      (state_.sliceMask & (1u << view)) == 0)
    return nullptr;
  if (state_.settings.warpOn != 0 && points_ == nullptr) return nullptr;
  return &OfferSlice;
}

bool CCascadedLSPShadowMapWorker::OfferSlice(CShadowMapWorkerBase& worker, uint32_t view,
                                             const Matrix44& box, float* depth) {
  auto& self = static_cast<CCascadedLSPShadowMapWorker&>(worker);
  if (!self.state_.slices[view].OfferCaster(box, depth)) return false;
  // Marks the slice as soon as a caster is accepted, so slice 2 adds 4 to the mask. A caster of
  // handle 0 counts as well, so a slice can be active while its list is empty.
  self.touchedMask_ |= 1u << view;
  return true;
}

// ---- cube ----

bool CCubeShadowMapWorker::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  if (job.lightKind != EShadowLightKind::kPoint || !CShadowMapWorkerBase::Prepare(job, snapshot))
    return false;
  state_.minimumNear = static_cast<const S_CUBE_SHADOW_SNAPSHOT*>(snapshot)->minimumNear;
  return true;
}

void CCubeShadowMapWorker::BeginFit(const Matrix44* boxes) {
  // When the reset answers false, the rest of the job does nothing: no focus, no caster tests, no
  // matrices, and a face mask of 0.
  focused_ = state_.ResetForFrame(job_);
  if (focused_) state_.Focus(job_, boxes);
}

void CCubeShadowMapWorker::FinishFit() {
  // Without focus the matrices keep what they held before. Store still copies them, and the face
  // mask of 0 marks them as unused.
  if (focused_) state_.BuildFaceMatrices(faces_, &distance_, constants_);
}

void CCubeShadowMapWorker::Store(void* snapshot) const {
  auto* out = static_cast<S_CUBE_SHADOW_SNAPSHOT*>(snapshot);
  out->shadowMatrix = distance_;
  // Cleared first, so entries that the copy of the constants does not reach are 0.
  std::fill(std::begin(out->lightTerm), std::end(out->lightTerm), 0.0f);
  std::copy(std::begin(constants_), std::end(constants_), out->lightTerm);
  std::copy(std::begin(faces_), std::end(faces_), out->faceMatrices);
  out->faceMask = focused_ ? state_.casterFaces : 0u;
}

ShadowWorkerCasterFunction CCubeShadowMapWorker::GetCasterFunction(EShadowLightKind kind,
                                                                   uint32_t view) const {
  if (kind != EShadowLightKind::kPoint && kind != EShadowLightKind::kSpot) return nullptr;
  // Only faces that receivers touch are tested: a mask of 33 selects faces 0 and 5, and the other
  // four get empty lists. The mask that Store writes is a different one, of the faces with
  // casters.
  if (!focused_ || view >= kCubeFaceCount || (state_.receiverFaces & (1u << view)) == 0)
    return nullptr;
  return &TestFace;
}

bool CCubeShadowMapWorker::TestFace(CShadowMapWorkerBase& worker, uint32_t view,
                                    const Matrix44& box, float* depth) {
  return static_cast<CCubeShadowMapWorker&>(worker).state_.TestCasterBoxFace(box, depth, view);
}

// ---- dual paraboloid ----

bool CDualParaboloidShadowMapWorker::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  if (job.lightKind != EShadowLightKind::kPoint || !CShadowMapWorkerBase::Prepare(job, snapshot))
    return false;
  state_.minimumNear = static_cast<const S_DUAL_PARABOLOID_SHADOW_SNAPSHOT*>(snapshot)->minimumNear;
  return true;
}

void CDualParaboloidShadowMapWorker::BeginFit(const Matrix44* boxes) {
  // Follows the cube's pattern: a false answer skips the focus, the caster tests and the matrices,
  // and Store writes masks of 0.
  focused_ = state_.ResetForPointLight(job_);
  if (focused_) state_.FocusDualParaboloid(job_, boxes);
}

void CDualParaboloidShadowMapWorker::FinishFit() {
  if (focused_)
    state_.BuildDualParaboloidMatrices(views_, viewProjections_, rangePair_, &shadowMatrix_,
                                       &light_);
}

void CDualParaboloidShadowMapWorker::Store(void* snapshot) const {
  auto* out = static_cast<S_DUAL_PARABOLOID_SHADOW_SNAPSHOT*>(snapshot);
  std::copy(std::begin(viewProjections_), std::end(viewProjections_), out->viewProjections);
  std::copy(std::begin(views_), std::end(views_), out->views);
  out->shadowMatrix = shadowMatrix_;
  out->light = light_;
  // Two masks with different meanings: the first gives the hemispheres whose casters were tested,
  // the second those that took some. The active mask repeats the second.
  out->hemisphereMask = focused_ ? state_.hemisphereMask : 0u;
  out->casterMask = focused_ ? state_.casterMask : 0u;
  out->activeMask = out->casterMask;
}

ShadowWorkerCasterFunction CDualParaboloidShadowMapWorker::GetCasterFunction(EShadowLightKind kind,
                                                                             uint32_t view) const {
  // Bit 0 of the mask is for view 0 and bit 1 for view 1, so a mask of 2 tests casters for the
  // second hemisphere alone.
  if (kind != EShadowLightKind::kPoint || !focused_ || view >= 2 ||
      (state_.hemisphereMask & (1u << view)) == 0)
    return nullptr;
  return &CollectHemisphere;
}

bool CDualParaboloidShadowMapWorker::CollectHemisphere(CShadowMapWorkerBase& worker, uint32_t view,
                                                       const Matrix44& box, float* depth) {
  return static_cast<CDualParaboloidShadowMapWorker&>(worker).state_.CollectCasterInHemisphere(
      box, depth, int(view));
}

// ---- cascaded orthographic ----

CCascadedShadowMapWorker::CCascadedShadowMapWorker() : CShadowMapWorkerBase(2) {
  // The state points at this worker's own job copy, whose address stays the same while its
  // contents change with each job.
  state_.view = &job_;
  state_.ResetBounds();
}

bool CCascadedShadowMapWorker::Prepare(const S_SHADOW_VIEW& job, const void* snapshot) {
  if (job.lightKind != EShadowLightKind::kDirectional ||
      !CShadowMapWorkerBase::Prepare(job, snapshot))
    return false;
  const auto* in = static_cast<const S_CASCADE_SHADOW_SNAPSHOT*>(snapshot);
  state_.SetSplits(in->sliceCount, in->splits);
  state_.SetStabilise(in->stabilise);
  state_.view = &job_;
  // Read back from the state after SetSplits and not from the snapshot, so the loop over the views
  // and the state use the same count.
  viewCount_ = state_.sliceCount;
  return true;
}

void CCascadedShadowMapWorker::BeginFit(const Matrix44* boxes) {
  state_.ResetBounds();
  state_.FocusCascades(boxes);
}

void CCascadedShadowMapWorker::EndView(uint32_t view) {
  // Each slice gets its projection right after its own casters were tested. Slices without casters
  // pass through here as well.
  if (view < kMaxCascadeShadowSlices)
    state_.BuildSliceProjection(&matrices_[view], view, lightRecords_[view]);
}

// Depends on the matrix of slice 0, so it has to follow the loop that calls EndView.
void CCascadedShadowMapWorker::FinishFit() { state_.BuildCascadeSelect(&select_, matrices_[0]); }

void CCascadedShadowMapWorker::Store(void* snapshot) const {
  auto* out = static_cast<S_CASCADE_SHADOW_SNAPSHOT*>(snapshot);
  StoreLight(&out->lightKind, out->lightDescription);
  // Copies all slots, so those past the current slice count carry whatever the worker last held
  // there; the active mask tells which slices took casters.
  for (uint32_t i = 0; i < kMaxCascadeShadowSlices; ++i) {
    out->sliceMatrices[i] = matrices_[i];
    out->lightRecords[i][0] = lightRecords_[i][0];
    out->lightRecords[i][1] = lightRecords_[i][1];
  }
  out->select = select_;
  out->activeMask = state_.GetCasterMask();
}

ShadowWorkerCasterFunction CCascadedShadowMapWorker::GetCasterFunction(EShadowLightKind kind,
                                                                       uint32_t view) const {
  // Unlike the other cascade, this one has no range test of its own and leaves the view index to
  // the state.
  if (kind != EShadowLightKind::kDirectional || !state_.IsSliceActive(view)) return nullptr;
  return &CollectSlice;
}

bool CCascadedShadowMapWorker::CollectSlice(CShadowMapWorkerBase& worker, uint32_t view,
                                            const Matrix44& box, float* depth) {
  return static_cast<CCascadedShadowMapWorker&>(worker).state_.CollectSliceCaster(view, box, depth);
}

}  // namespace obgl
