// The steps of placing and of its clean-up that leave something on disk, each reported to the
// tests' hook (output::SetPlacingStepHook) as it is taken.
#pragma once

namespace output {

void TakeStep(const char* step);

}  // namespace output
