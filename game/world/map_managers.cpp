// The strategy map's managers on the map allocator.
#include "game/world/map_managers.h"

#include <new>
#include <utility>

#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map/relation_cache.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"

namespace {

bool gMapManagersUp = false;
IMapSceneManagers* gMapSceneManagers = nullptr;

// Takes down what MapManagersInitFrom brought up, newest first; `stage` counts the steps
// that succeeded.
void ReleaseMapManagersFrom(int stage) {
  if (stage >= 4) GetFormulaStore().Release();
  if (stage >= 3 && gMapSceneManagers != nullptr) gMapSceneManagers->Release();
  if (stage >= 2) GetMapObjectGrid().Release();
  if (stage >= 1) RelationCache::GetInstance().Release();
}

}  // namespace

IMapSceneManagers* SetMapSceneManagers(IMapSceneManagers* managers) {
  return std::exchange(gMapSceneManagers, managers);
}

bool MapManagersInit(obgl::IMemoryAllocator* allocator) {
  std::string folder;
  GetExeFolder(folder);
  return MapManagersInitFrom(allocator, folder);
}

bool MapManagersInitFrom(obgl::IMemoryAllocator* allocator, const std::string& formulaFolder) {
  if (gMapManagersUp) return true;
  const auto fail = [](int stage, const char* what) {
    // A half-made manager gives back what it took.
    ReleaseMapManagersFrom(stage + 1);
    CProcessLog::Instance().Printf("map managers: %s cannot be made\n", what);
    return false;
  };
  if (RelationCache::GetInstance().Init(allocator) == 0) return fail(0, "the relation cache");
  if (!GetMapObjectGrid().Init(allocator)) return fail(1, "the map object grid");
  if (gMapSceneManagers != nullptr && !gMapSceneManagers->Init(allocator)) {
    return fail(2, "the scene managers");
  }
  if (!GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, allocator)) {
    return fail(3, "the formula store");
  }
  InstallFormulaValueTable();
  LoadFormulaFilesFrom(formulaFolder);
  CProcessLog::Instance().Printf("formulas: %d loaded\n", CountDefinedFormulas());
  gMapManagersUp = true;
  return true;
}

void MapManagersRelease() {
  if (!gMapManagersUp) return;
  ReleaseMapManagersFrom(4);
  gMapManagersUp = false;
}

bool MapManagersAreUp() { return gMapManagersUp; }

std::int32_t CountDefinedFormulas() {
  FormulaStore& store = GetFormulaStore();
  std::int32_t defined = 0;
  for (std::int32_t id = 0; id < store.Size(); ++id) {
    const Formula* formula = store.GetFormula(id);
    if (formula != nullptr && !formula->IsEmpty()) ++defined;
  }
  return defined;
}

bool CMapManagerBlock::Init() {
  Release();
  block_.reset(new (std::nothrow) std::uint8_t[kBlockBytes]);
  if (!block_ || !allocator_.Initialize(block_.get(), kBlockBytes, 4, 4, 16) ||
      !MapManagersInit(&allocator_)) {
    Release();
    return false;
  }
  return true;
}

void CMapManagerBlock::Release() {
  if (!block_) return;
  MapManagersRelease();
  allocator_.Clear();
  block_.reset();
}
