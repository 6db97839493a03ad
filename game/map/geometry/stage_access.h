// The process's way to the strategy map's stage: the renderer and its main terrain height
// field, which the stage root registers while it exists.
#pragma once

class CStageRender;
class CTerrainHeightField;

// What the stage root registers; null for both when it goes.
void RegisterStageInstances(CStageRender* render, CTerrainHeightField* terrain);
// The registered renderer; callers use it without a test once the stage root exists.
CStageRender* StageRenderInstance();
// The renderer's main terrain height field.
CTerrainHeightField* TerrainDataInstance();
