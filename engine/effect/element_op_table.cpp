/*
 * Builds the two constant tables that map an element type to its functions. The first starts from
 * one particle row: trail, mesh, chain and parameter rows copy it and replace single cells, while
 * group rows spell out their cells in full. Callers index either table with the type number, so a
 * row's position in the array is its type. The second table gives the simulate, refresh, kill and
 * worker functions to the types outside the parameter family.
 */
#include "engine/effect/element_op_table.h"

#include "engine/effect/element_cells.h"
#include "engine/effect/element_evaluation.h"
#include "engine/effect/element_pools.h"

namespace obgl {
namespace {

// The particle family's default row; the rows below change the cells their type changes.
constexpr S_ELEMENT_OPS kParticleRow{
    UpdateParticle,
    HandleParticleElementMessage,
    ResetParticleElement,
    StopElement,
    SubmitParticleElement,
    ReleaseOrphans,
    RefreshElementRenderFlag,
    CollectParticleElement,
    MarkElementParticle,
    HasLiveParticles,
    QuadVertices,
    RenderStateAt48,
    GetElementSubEmitters,
    GetElementAttachment,
    GetElementAttachmentId,
    AllocatePool,
    FreePool,
    NoRenderCallback,
    ResetElementSubEmitters,
    NoMeshContainer,
    ClearElementRuntime,
    SetRenderer,
    IsElementRenderable,
    SetElementRenderParamA,
    SetElementRenderParamB,
    NoElementQuery,
    NoElementQuery,
    NoElementNotify,
    NoElementNotify2,
};

// The three arguments are the cells in which trail types differ among themselves. The pool release
// and the render callback are replaced for all of them, and the remaining cells stay those of the
// particle row.
constexpr S_ELEMENT_OPS TrailRow(void (*reset)(S_PARTICLE_ELEMENT*),
                                 int32_t (*vertices)(S_PARTICLE_ELEMENT*),
                                 uint8_t* (*renderState)(S_PARTICLE_ELEMENT*, uint8_t*)) {
  S_ELEMENT_OPS row = kParticleRow;
  row.reset = reset;
  row.verticesPerParticle = vertices;
  row.renderStateOf = renderState;
  row.freePool = FreeCustomDrawPool;
  row.attachRenderCallback = AttachCustomDrawCallback;
  return row;
}

// Differs from the particle row in four ways at most: two vertices per particle, a stored mesh
// container and its own runtime clearing; pools, messages and release are shared.
constexpr S_ELEMENT_OPS MeshRow() {
  S_ELEMENT_OPS row = kParticleRow;
  row.verticesPerParticle = TwoVertices;
  row.setMeshContainer = KeepMeshContainer;
  row.clearRuntime = ClearMeshElementRuntime;
  return row;
}

// Built on the trail row, so it also takes over the custom draw pool release and callback, but it
// reads its render state at 48 where the trail types of the table use 84 or 132.
constexpr S_ELEMENT_OPS ChainRow() {
  S_ELEMENT_OPS row = TrailRow(ResetCustomDrawElement, TwoVertices, RenderStateAt48);
  return row;
}

// Types 3 and 8: the group cells; 10 gives no vertices; 11 no render state (type 3) or D + 48.
// A group's children are no top-level elements of the block: submitting the group is what
// submits them (once each, through the submitter's walk of the group).
constexpr S_ELEMENT_OPS GroupRow(uint8_t* (*renderState)(S_PARTICLE_ELEMENT*, uint8_t*)) {
  // The cells are matched by position, so their order has to follow the columns of S_ELEMENT_OPS.
  // Neighbours such as columns 5 and 6 have the same signature, and swapping them would still
  // compile.
  return S_ELEMENT_OPS{
      GroupUpdateParticle,
      GroupHandleMessage,
      GroupReset,
      GroupStop,
      SubmitParticleElement,
      GroupReleaseOrphans,
      GroupRefreshRenderFlag,
      GroupCollect,
      GroupMarkParticle,
      GroupHasLiveParticles,
      NoVertices,
      renderState,
      GroupGetSubEmitters,
      GroupGetAttachment,
      GroupGetAttachmentId,
      GroupAllocatePool,
      GroupFreePool,
      NoRenderCallback,
      GroupResetSubEmitters,
      GroupSetMeshContainer,
      GroupClearRuntime,
      GroupSetRenderer,
      GroupIsRenderable,
      GroupSetRenderParamA,
      GroupSetRenderParamB,
      NoElementQuery,
      NoElementQuery,
      NoElementNotify,
      NoElementNotify2,
  };
}

// Cells not named here keep the particle functions. The pool release, for instance, stays
// FreePool, which only clears the two pool references when the element has no pool.
constexpr S_ELEMENT_OPS ParameterRow() {
  S_ELEMENT_OPS row = kParticleRow;
  row.updateParticle = NoParticleUpdate;
  row.handleMessage = HandleParameterElementMessage;
  row.reset = ResetParameterElement;
  row.stop = NoElementStop;
  row.submit = NoElementSubmit;
  row.releaseOrphans = NoElementStep;
  row.refreshRenderFlag = NoElementStep;
  row.hasLiveParticles = NoLiveParticles;
  row.verticesPerParticle = NoVertices;
  row.renderStateOf = NoRenderState;
  row.getSubEmitters = NoElementObject;
  row.getAttachment = NoElementObject;
  row.getAttachmentId = NoAttachmentId;
  row.allocatePool = NoPoolNeeded;
  row.resetSubEmitters = NoSubEmitterReset;
  return row;
}

}  // namespace

// Looked up with the raw type value and no range check in ElementOps, so rows must not be
// reordered or left out.
const std::array<S_ELEMENT_OPS, kElementTypeCount> ElementOpTable{
    kParticleRow,                                                              // 0 screen quad
    kParticleRow,                                                              // 1 radial quad
    kParticleRow,                                                              // 2 oriented quad
    GroupRow(NoRenderState),                                                   // 3 particle group
    TrailRow(ResetCustomDrawElement, SegmentTrailVertices, RenderStateAt84),   // 4 segment
    TrailRow(ResetCustomDrawElement, LineTrailVertices, RenderStateAt84),      // 5 line
    TrailRow(ResetCustomDrawElement, SegmentTrailVertices, RenderStateAt132),  // 6 ribbon
    MeshRow(),                                                                 // 7 mesh
    GroupRow(RenderStateAt48),  // 8 own-particle group
    ChainRow(),                 // 9 chain strip
    ParameterRow(),             // 10 parameter A
    ParameterRow(),             // 11 parameter B
};

const std::array<S_PARTICLE_ELEMENT_ROLES, kElementTypeCount> ParticleElementRoles = [] {
  std::array<S_PARTICLE_ELEMENT_ROLES, kElementTypeCount> roles{};
  for (uint32_t type = 0; type < kElementTypeCount; ++type) {
    // Parameter types keep the null pointers of the value-initialised row, so a caller must test a
    // role before calling it for an arbitrary type.
    if (FamilyOf(static_cast<ElementType>(type)) == ElementFamily::Parameter) continue;
    roles[type] = {SimulateElement, RefreshParticle, KillParticle, HasLiveParticles};
  }
  return roles;
}();

}  // namespace obgl
