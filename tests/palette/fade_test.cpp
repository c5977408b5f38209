// The fade: what the DAC shows at every retrace, and that every quarter is loaded every pass.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/pc.h"
#include "palette/palette.h"
#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace {

void BlackThenFade() {
  SetVideoMode(kModeGraphics);
  for (uint16_t first = 0; first < 256; first += 64) SetPaletteQuarter(static_cast<uint8_t>(first));
  FadePalette();
}

// A component after `steps` passes: one unit a pass towards its target.
uint8_t AfterSteps(uint8_t from, uint8_t to, int steps) {
  int distance = to > from ? to - from : from - to;
  int moved = steps < distance ? steps : distance;
  return static_cast<uint8_t>(to > from ? from + moved : from - moved);
}

// How many of the first `loads` quarter loads went to quarter q (loads go 0, 1, 2, 3, 0, ...).
int LoadsOfQuarter(int loads, int q) {
  return loads > q ? (loads - 1 - q) / 4 + 1 : 0;
}

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(WorkingPalette, 0, sizeof WorkingPalette);
    // Random start and target, with every kind of distance: equal, one, and 63 apart.
    start_ = RandomBytes(768, 7, 63);
    target_ = RandomBytes(768, 8, 63);
    start_[0] = 0, target_[0] = 63;
    start_[767] = 63, target_[767] = 0;
    start_[400] = target_[400] = 17;
    memcpy(TargetPalette, target_.data(), 768);
  }
  std::vector<uint8_t> start_, target_;
};

}  // namespace

TEST_F(Fade, EachRetraceShowsTheQuartersLoadedSoFar) {
  Pc pc(BlackThenFade);
  // The fade starts from black: WorkingPalette is zero, as the show has it at start-up.
  for (int retrace = 1; retrace <= 252; ++retrace) {
    ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
    ASSERT_EQ(pc.Retraces(), uint64_t(retrace));
    const DacColours& dac = pc.vga().dac().Colours();
    for (int i = 0; i < 768; ++i) {
      int steps = LoadsOfQuarter(retrace - 1, i / 192);
      ASSERT_EQ(dac[i], AfterSteps(0, target_[i], steps)) << "retrace " << retrace << " byte " << i;
    }
  }
  ASSERT_EQ(pc.Step(), PcEvent::kExit);
  EXPECT_EQ(std::vector<uint8_t>(pc.vga().dac().Colours().begin(), pc.vga().dac().Colours().end()),
            target_);
  EXPECT_EQ(std::vector<uint8_t>(WorkingPalette, WorkingPalette + 768), target_);
}

TEST_F(Fade, MovesEveryComponentOneUnitAPassBothWays) {
  memcpy(WorkingPalette, start_.data(), 768);
  Pc pc(FadePalette);
  for (int retrace = 1; retrace <= 252; ++retrace) ASSERT_EQ(pc.Step(), PcEvent::kRetrace);
  // At the last retrace quarter 3 still shows pass 62: the 63-away component is one short.
  EXPECT_EQ(pc.vga().dac().Colours()[767], 1);
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(WorkingPalette[i], target_[i]) << i;
    if (i < 576) {
      ASSERT_EQ(pc.vga().dac().Colours()[i], target_[i]);
    }
  }
  ASSERT_EQ(pc.Step(), PcEvent::kExit);
  EXPECT_EQ(pc.vga().dac().Colours()[767], 0);
}

TEST_F(Fade, ATargetAlreadyReachedStillLoadsEveryQuarterEveryPass) {
  memcpy(WorkingPalette, target_.data(), 768);
  Pc pc(FadePalette);
  constexpr uint8_t kMarker = 0x2A;
  for (int retrace = 1; retrace <= 253; ++retrace) {
    PcEvent event = pc.Step();
    ASSERT_EQ(event, retrace <= 252 ? PcEvent::kRetrace : PcEvent::kExit);
    if (retrace > 1) {
      // Since the marker was written, exactly the quarter due has been loaded again.
      int loaded = (retrace - 2) % 4;
      const DacColours& dac = pc.vga().dac().Colours();
      for (int i = 0; i < 768; ++i) {
        ASSERT_EQ(dac[i], i / 192 == loaded ? target_[i] : kMarker) << retrace << " " << i;
      }
    }
    pc.vga().OutPort(kDacIndexPort, 0);
    for (int i = 0; i < 768; ++i) pc.vga().OutPort(kDacDataPort, kMarker);
  }
}
