#pragma once

// This process's memory as /proc/self/status gives it: `field` is "VmRSS"
// (resident now) or "VmHWM" (the peak), in MB; 0 where the field is missing.
double statusMegabytes(const char* field);

// Starts the peak (VmHWM) afresh from the resident size now.
void resetPeakMemory();
