// Reads the page's key schedule and retrace limit, refusing any value a double cannot hold as
// an exact count rather than converting it.
#include "frontends/web/page_schedule.h"

#include <math.h>
#include <stdint.h>

namespace {

// A whole number from 0 to kLargestPageCount.
bool ToCount(double value, uint64_t& count) {
  if (!(value >= 0 && value <= static_cast<double>(kLargestPageCount)) ||
      value != static_cast<double>(static_cast<uint64_t>(value))) {
    return false;
  }
  count = static_cast<uint64_t>(value);
  return true;
}

}  // namespace

SessionSettings SettingsFromPage(double stop, const double* keys, int keyCount) {
  SessionSettings settings;
  for (int i = 0; i < keyCount; ++i) {
    if (uint64_t key; ToCount(keys[i], key)) settings.keyAt.push_back(key);
  }
  if (uint64_t limit; ToCount(stop, limit)) settings.maxRetraces = limit;
  return settings;
}

uint64_t RetraceTarget(double target) {
  if (!(target > 0)) return 0;
  if (target >= 18446744073709551616.0) return UINT64_MAX;  // 2^64
  return static_cast<uint64_t>(ceil(target));
}
