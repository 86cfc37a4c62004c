#pragma once

// A write past the largest file the process may write (ulimit -f) raises
// SIGXFSZ, whose default action ends the program in the middle of a save.
// Ignored, the write fails with EFBIG instead, and the save reports it as it
// reports a full disk. The program calls this at start-up, before it writes
// any file.
void IgnoreFileSizeSignal();
