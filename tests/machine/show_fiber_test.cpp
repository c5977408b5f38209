// The show's fiber on its own: control passes back and forth with the show's locals, its
// floating point and its deep calls intact; a fiber left part-way or left for ever is freed.
#include "machine/show_fiber.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Script {
  ShowFiber* fiber = nullptr;
  std::string log;
  bool leaveForever = false;
};

// Deep enough to need more than one page of the show's stack.
int Recurse(Script& script, int depth) {
  volatile char page[512] = {};
  page[0] = static_cast<char>(depth);
  if (depth == 0) {
    script.fiber->SwitchToHost();
    return page[0];
  }
  return Recurse(script, depth - 1) + page[0];
}

void Show(void* context) {
  auto& script = *static_cast<Script*>(context);
  double kept = 1.5;
  for (int i = 0; i < 3; ++i) {
    script.log += "s" + std::to_string(i);
    script.fiber->SwitchToHost();
    kept *= 2;
  }
  script.log += "=" + std::to_string(static_cast<int>(kept));  // 12
  script.log += "+" + std::to_string(Recurse(script, 64));     // 64 + 63 + ... + 0
  if (script.leaveForever) script.fiber->LeaveForever();
  for (;;) script.fiber->SwitchToHost();
}

TEST(ShowFiber, HandsControlBackAndForthKeepingTheShowsState) {
  for (bool leaveForever : {false, true}) {
    Script script;
    script.leaveForever = leaveForever;
    ShowFiber fiber(Show, &script);
    script.fiber = &fiber;
    std::string host;
    for (int i = 0; i < 5; ++i) {
      fiber.SwitchToShow();
      host += "h" + std::to_string(i);
      script.log += "|";
    }
    EXPECT_EQ(script.log, "s0|s1|s2|=12|+2080|") << leaveForever;
    EXPECT_EQ(host, "h0h1h2h3h4");
  }
}

TEST(ShowFiber, AFiberNeverStartedOrStoppedPartWayIsFreed) {
  for (int switches : {0, 1, 4}) {
    Script script;
    {
      ShowFiber fiber(Show, &script);
      script.fiber = &fiber;
      for (int i = 0; i < switches; ++i) fiber.SwitchToShow();
    }
    // A new fiber in the same place runs from its start.
    ShowFiber again(Show, &script);
    script.fiber = &again;
    script.log.clear();
    again.SwitchToShow();
    EXPECT_EQ(script.log, "s0") << switches;
  }
}

}  // namespace
