#pragma once

// How the window's process takes memory from the system and gives it back. A check of a large log holds hundreds of
// MiB, much of it in blocks of a MiB or more; the next check takes as much again once the last one is let go, and its
// peak stays that of the first only if what the last one freed went back to the system rather than stay with the
// process, in pieces that the next check's blocks do not fit.

// Every block of 128 KiB or more is taken from the system on its own and goes back to it when freed. glibc starts
// so, but raises that size to that of each such block freed, up to 32 MiB: after a first check, the blocks of the
// next one would come from the heap, whose freed pages stay with the process.
void takeLargeBlocksApart();

// The heap's pages that hold nothing go back to the system: a log's lines are one block taken apart, which the
// memory a check freed in the heap cannot serve.
void giveFreedMemoryBack();
