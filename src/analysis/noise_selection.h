#pragma once

#include "analysis/workspace.h"

// The user picks entry `listIndex` (0 … 4) of the "Noise Type" list, or the
// spectrum predicts it: noise_code = 1 − index, noise_name = noise_names[index],
// and the pick becomes the selected noise type that Process starts from.
// An index outside 0 … 4 throws std::out_of_range and changes nothing.
// Only a pick by the user calls this: when the program shows an entry (the
// prediction, or the converted type after phase data), the list must not call
// it back, or the converted type would become the selected one.
void chooseNoiseType(AnalysisWorkspace& ws, int listIndex);

// The noise code of the frequency series that Process analyses: the selected
// code itself, or, for phase data differenced into frequency, the code two
// below it, clamped to −3 … 1: the spectrum of phase falls as f^(α − 2) where
// its frequency's falls as f^α, so a code read from the phase spectrum is two
// above the code of the frequency series.
int noiseCodeForProcess(int selectedCode, bool phaseToFrequency);
