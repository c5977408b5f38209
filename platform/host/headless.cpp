// The headless loop: step the machine, hand each retrace to the sinks, script the keyboard.
#include "platform/host/headless.h"

#include <stdio.h>

#include "platform/host/key_schedule.h"

namespace {

int Fail(const char* what, const std::string& detail, int code) {
  fprintf(stderr, "korvelin: %s%s\n", what, detail.c_str());
  return code;
}

bool FinishAll(std::vector<std::unique_ptr<FrameSink>>& sinks) {
  bool ok = true;
  for (auto& sink : sinks) {
    if (!sink->Finish()) {
      fprintf(stderr, "korvelin: %s\n", sink->Error().c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int RunHeadless(Pc& pc, const Options& options, std::vector<std::unique_ptr<FrameSink>>& sinks) {
  KeySchedule keys(options.keyAt);
  keys.DeliverDue(0, pc.keyboard());
  for (;;) {
    switch (pc.Run()) {
      case PcEvent::kRetrace:
        if (options.maxRetraces && pc.Retraces() > *options.maxRetraces) {
          if (!FinishAll(sinks)) return kExitOutputFailed;
          return Fail("stopped: the show had not ended after --max-retraces ",
                      std::to_string(*options.maxRetraces), kExitStopped);
        }
        keys.DeliverDue(pc.Retraces(), pc.keyboard());
        for (auto& sink : sinks) {
          if (!sink->Frame(pc.vga())) return Fail("", sink->Error(), kExitOutputFailed);
        }
        break;
      case PcEvent::kKeyWait:
        if (!keys.DeliverNext(pc.keyboard())) {
          return Fail("the show waits for a key and no --key-at gives one, at retrace ",
                      std::to_string(pc.Retraces()), kExitBadUse);
        }
        break;
      case PcEvent::kExit:
        if (!FinishAll(sinks)) return kExitOutputFailed;
        return pc.ExitCode();
    }
  }
}
