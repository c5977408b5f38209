// Writes that never block where a stop signal could not end the wait, to a descriptor of any
// kind, and a descriptor of their own for standard output or standard error.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace output {

// How a descriptor is written: a file as it is; one of our own, opened without blocking; a
// socket, sent to without blocking; a descriptor shared with others that could not be opened
// again (a pipe, say), a pipe buffer at a time once poll says there is room.
enum class Writing { kPlain, kOwn, kSocket, kPieces };

// Every byte, waiting for a slow reader as long as no stop signal arrives; false with errno
// (EINTR once a stop signal has come) at the first failure.
bool WriteWithoutBlocking(int fd, const uint8_t* data, size_t size, Writing writing);

// A descriptor of our own for standard descriptor 1 or 2, and how to write it: a file or a
// socket as it is; a terminal, a FIFO, a pipe or a device opened again through /proc, so that
// its mode is ours alone, not that of whoever shares it with us; where that fails, the shared
// one, a pipe buffer at a time. -1 when the descriptor is not open.
int OpenStandardForWriting(int standard, Writing& writing);

}  // namespace output
