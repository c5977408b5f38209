// The four stretch effects, each a run of row-sampled frames ten retraces apart.
#pragma once

void ExpandFromTop();
void CollapseToTop();
void ExpandFromBottom();
void CollapseToBottom();
