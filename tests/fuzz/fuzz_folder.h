// A temporary folder for one fuzzing process, removed with all in it when the process exits.
#pragma once

#include <string>

// The folder, made on first use as $TMPDIR/korvelin-fuzz-KIND-XXXXXX (/tmp without TMPDIR).
const std::string& FuzzFolder(const char* kind);
