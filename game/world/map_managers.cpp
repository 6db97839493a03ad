// The strategy map's managers on the map allocator.
#include "game/world/map_managers.h"

#include <new>

#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/world/formula_values.h"
#include "game/world/map/relation_cache.h"
#include "lib/owinsys/system/path_routines.h"
#include "lib/owinsys/system/process_log.h"

namespace {

bool gMapManagersUp = false;

}  // namespace

bool MapManagersInit(obgl::IMemoryAllocator* allocator) {
  std::string folder;
  GetExeFolder(folder);
  return MapManagersInitFrom(allocator, folder);
}

bool MapManagersInitFrom(obgl::IMemoryAllocator* allocator, const std::string& formulaFolder) {
  if (gMapManagersUp) return true;
  RelationCache& relations = RelationCache::GetInstance();
  if (relations.Init(allocator) == 0) {
    relations.Release();
    CProcessLog::Instance().Write("map managers: the relation cache cannot be made\n");
    return false;
  }
  FormulaStore& store = GetFormulaStore();
  if (!store.Init(kFormulaStoreFormulas, kFormulaStoreNodes, allocator)) {
    relations.Release();
    CProcessLog::Instance().Write("map managers: the formula store cannot be made\n");
    return false;
  }
  InstallFormulaValueTable();
  LoadFormulaFilesFrom(formulaFolder);
  CProcessLog::Instance().Printf("formulas: %d loaded\n", CountDefinedFormulas());
  gMapManagersUp = true;
  return true;
}

void MapManagersRelease() {
  if (!gMapManagersUp) return;
  RelationCache::GetInstance().Release();
  GetFormulaStore().Release();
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
