#include "ProcessMemory.h"

#include <malloc.h>

void takeLargeBlocksApart() {
    // glibc's own starting threshold, held there.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void giveFreedMemoryBack() {
    malloc_trim(0);
}
