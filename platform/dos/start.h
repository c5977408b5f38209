// The entry of a DOS program built on this platform: the start-up code calls ProgramMain with
// the stack set up, .bss cleared and FS holding the Picture segment.
#pragma once

[[noreturn]] void ProgramMain();
