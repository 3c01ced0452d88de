#pragma once

// What the fuzz targets of the report layer share: a Qt application on the
// offscreen platform, made once in LLVMFuzzerInitialize, with Qt's warnings
// about refused input silenced, as they would only slow the fuzzer down; and
// fontconfig's process-long caches kept out of LeakSanitizer's count.

// Stops the fuzzer, as a finding, on a broken promise of the code under test.
void check(bool promise);
