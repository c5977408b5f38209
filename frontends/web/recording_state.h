// Where a recording in the page stands, as the recorder's module numbers its states and the
// page names them.
#pragma once

enum class RecordingState : int { kRunning, kWaiting, kEnded };
inline constexpr const char* kRecordingStateNames[] = {"running", "waiting", "ended"};
