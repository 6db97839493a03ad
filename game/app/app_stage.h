// What the application asks of the stage (the 3D map's loader, its frame and its picture
// target): the graphics settings when the device comes up, the data-load stage at start-up
// and its release at the shutdown, and the render body's picture-target hook and stage step.
// The program's answer is the map's data-load stage; tests give theirs.
#pragma once

class IAppStage {
 public:
  virtual ~IAppStage() = default;
  // The device has been initialised: the stage's graphics settings are built.
  virtual void InitGraphicsSettings() {}
  // The data-load stage of the start-up; false fails the start (the stage logs its step).
  virtual bool LoadMapStage() = 0;
  virtual void ReleaseMapStage() = 0;
  // The frame begins, before the back buffer is cleared: the stage's post-effect values.
  virtual void BeginStageFrame() {}
  // The render body, after the clear: the picture target's rendering, then, after the
  // toolkit's pre-draw pass, the stage's frame.
  virtual void RenderPictureTarget() = 0;
  virtual void DrawStageFrame() = 0;
};

// The program's answer: the map view's data-load stage, its release and the root game
// view's stage frame.
IAppStage& GetMapAppStage();
