// CBootScene: the first scene.
#include "game/boot_scene.h"

#include "game/core/scene_types.h"
#include "game/scene_manager.h"

CBootScene::CBootScene() : CGameScene(scene_type::kBoot) {}

// Each update asks for the start-up scene; nothing else happens in this one.
void CBootScene::Update() { CSceneManager::Instance().ChangeScene(scene_type::kStartup); }
