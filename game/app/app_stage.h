// What the application asks of the stage (the 3D map's loader, its frame and its picture
// target) until the stage exists: the data-load stage at start-up and its release at the
// shutdown, and the render body's picture-target hook and stage step. The application's
// own answer succeeds and does nothing; tests give theirs.
#pragma once

class IAppStage {
 public:
  virtual ~IAppStage() = default;
  // The data-load stage of the start-up; false fails the start.
  virtual bool LoadMapStage() = 0;
  virtual void ReleaseMapStage() = 0;
  // The render body, after the clear: the picture target's rendering, then, after the
  // toolkit's pre-draw pass, the stage's frame.
  virtual void RenderPictureTarget() = 0;
  virtual void DrawStageFrame() = 0;
};

// The answer until the stage exists.
IAppStage& GetEmptyAppStage();
