// The real-time loop of the window front end.
#include "platform/host/window/window_loop.h"

#include <stdio.h>

#include "platform/host/headless.h"
#include "platform/host/key_schedule.h"
#include "platform/host/window/key_input.h"
#include "platform/host/window/machine_stepper.h"

namespace {

// A retrace period, to the nanosecond below.
constexpr std::chrono::nanoseconds kRetracePeriod(1'000'000'000'000 / kRetracesPerKilosecond);

int ClosedTwice() {
  fprintf(stderr, "korvelin: closed a second time; ended without the closing sequence\n");
  return kExitClosedTwice;
}

}  // namespace

int RunWindowLoop(Pc& pc, WindowSurface& surface, RetracePacer& pacer, const Options& options,
                  std::vector<std::unique_ptr<FrameSink>>& sinks) {
  KeySchedule keys(options.keyAt);
  keys.DeliverDue(0, pc.keyboard());
  MachineStepper stepper(pc);
  int closes = 0;
  // Input reaches the machine only between steps; false once the window was closed twice.
  auto take = [&](const WindowInput& input) {
    for (uint16_t keystroke : input.keystrokes) pc.keyboard().Push(keystroke);
    if (input.closeRequests > 0 && closes == 0) pc.keyboard().Push(kCloseKeystroke);
    closes += input.closeRequests;
    return closes < 2;
  };
  for (;;) {
    stepper.Start();
    std::optional<PcEvent> stepped;
    std::vector<WindowInput> meanwhile;
    while (!(stepped = stepper.WaitFor(kRetracePeriod))) {
      surface.Refresh();
      meanwhile.push_back(surface.Poll());
    }
    PcEvent event = *stepped;
    if (event == PcEvent::kExit) return FinishFrameSinks(sinks) ? pc.ExitCode() : kExitOutputFailed;
    bool open = true;
    for (const WindowInput& input : meanwhile) open = take(input) && open;
    if (!open) return ClosedTwice();
    if (event == PcEvent::kRetrace) {
      if (options.maxRetraces && pc.Retraces() > *options.maxRetraces) {
        if (!FinishFrameSinks(sinks)) return kExitOutputFailed;
        fprintf(stderr, "korvelin: stopped: the show had not ended after --max-retraces %llu\n",
                static_cast<unsigned long long>(*options.maxRetraces));
        return kExitStopped;
      }
      keys.DeliverDue(pc.Retraces(), pc.keyboard());
    } else {
      // The show waits for a key: a scheduled one comes now, else the user's, while the
      // window goes on at the retrace rate.
      keys.DeliverNext(pc.keyboard());
    }
    pacer.WaitRetrace();
    surface.Present(pc.vga());
    if (std::string error; event == PcEvent::kRetrace && !FeedFrameSinks(sinks, pc.vga(), error)) {
      fprintf(stderr, "korvelin: %s\n", error.c_str());
      return kExitOutputFailed;
    }
    if (!take(surface.Poll())) return ClosedTwice();
  }
}
