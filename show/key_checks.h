// How many keyboard checks the show makes up to a point of its stretch cycle, for a machine that
// ends one picture's show there: one after each frame of the camera path, then two a turn, after
// ExpandFromBottom and after ExpandFromTop, which leaves the whole picture on the screen.
#pragma once

#include <stdint.h>

#include "show/camera_path.h"

// One check after each frame of the camera path.
constexpr uint64_t PathKeyChecks() {
  return PathFrames();
}
constexpr uint64_t kKeyChecksPerTurn = 2;
// Turns of each picture when several are shown in turn, natively and in the page: about half a
// minute a picture, with the opening's 13.5 s and 4.6 s a turn.
constexpr uint64_t kDefaultTurns = 3;

// The check at the end of turn `turns`, on the whole picture.
constexpr uint64_t KeyChecksThroughTurns(uint64_t turns) {
  return PathKeyChecks() + kKeyChecksPerTurn * turns;
}
static_assert(PathKeyChecks() == 692);
