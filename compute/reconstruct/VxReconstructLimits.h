#pragma once
// The memory figure the reconstruction's guard compares with: the machine's
// physical memory, or a smaller figure a test sets.

// Bytes of physical memory (or the figure set).
double VxReconstructPhysicalMemory();
// bytes > 0 replaces the machine's figure; 0 restores it.
void VxSetReconstructPhysicalMemory(double bytes);
