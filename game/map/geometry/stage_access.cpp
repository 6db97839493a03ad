// The registered stage instances.
#include "game/map/geometry/stage_access.h"

namespace {

CStageRender* gStageRender = nullptr;
CTerrainHeightField* gMainTerrain = nullptr;

}  // namespace

// Replaces both pointers together and takes no ownership; before the first call the two getters
// below return null.
void RegisterStageInstances(CStageRender* render, CTerrainHeightField* terrain) {
  gStageRender = render;
  gMainTerrain = terrain;
}

CStageRender* StageRenderInstance() { return gStageRender; }
CTerrainHeightField* TerrainDataInstance() { return gMainTerrain; }
