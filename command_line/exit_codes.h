// The exit codes of the three programs, korvelin, korvelin-convert and korvelin-shot, in one
// place. Each program's manual page documents its own; a documented value never changes, so a
// name says which programs use it.
#pragma once

// Every program: it did what was asked.
constexpr int kExitDone = 0;

// korvelin: the show could not open one of its data files (the DOS program ends with 1 too), a
// photo given with --picture cannot be read, or there is no sample picture for --sample.
constexpr int kExitNoPicture = 1;

// korvelin-convert: the picture cannot be read, an output exists already (without --force) or
// cannot be written, or its text cannot be written; nothing is written then.
constexpr int kExitConvertFailed = 1;

// Every program: bad options. korvelin also: no display for the window, or no key for a show
// that waits for one.
constexpr int kExitBadUse = 2;

// korvelin: --max-retraces reached before the show ended.
constexpr int kExitStopped = 3;

// korvelin: an output (a capture, a recording, or the text on standard output) could not be
// written. korvelin-shot: the capture could not be read, or a picture could not be written.
constexpr int kExitOutputFailed = 4;

// korvelin: the window's X display closed the connection (the server ended, or the window's
// client was killed) before the show's end; no output was placed.
constexpr int kExitWindowLost = 5;

// Every program: SIGINT, SIGTERM, SIGHUP or SIGQUIT ended the run before its outputs were
// placed; no file was replaced.
constexpr int kExitInterrupted = 130;

// korvelin: the window closed a second time before the show's end.
constexpr int kExitClosedTwice = 130;
