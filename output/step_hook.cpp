// The tests' hook on the steps of placing, the same on Linux and Windows.
#include "output/step_hook.h"

#include "output/placing.h"

namespace output {

namespace {

PlacingStep stepHook = nullptr;

}  // namespace

void TakeStep(const char* step) {
  if (stepHook != nullptr) stepHook(step);
}

void SetPlacingStepHook(PlacingStep hook) {
  stepHook = hook;
}

}  // namespace output
