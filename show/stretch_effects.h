// The four stretch effects, each a run of row-sampled frames ten retraces apart. An expansion
// ends the show on its last frame when a key waits; otherwise it leaves that frame to the
// collapse that follows, whose first frame shows it in the rows the collapse leaves out.
#pragma once

void ExpandFromTop();
void CollapseToTop();
void ExpandFromBottom();
void CollapseToBottom();
