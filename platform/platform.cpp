/*
 * Holds the mode, headless until set otherwise, and starts headless runs afresh.
 */
#include "platform/platform.h"

#include "platform/input.h"
#include "platform/video.h"

PlatformMode PlatMode = PlatformMode::Headless;

void PlatStartHeadless() {
  PlatMode = PlatformMode::Headless;
  PlatScriptClear();
  VidReset();
}
