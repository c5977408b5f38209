"""The layer check of scripts/check-layers: its table, and the graphs of CMake and the compiler."""
