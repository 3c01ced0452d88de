#pragma once

#include "workspace/workspace.h"

// The user picks entry `listIndex` (0 … 4) of the "Noise Type" list:
// noise_code = 1 − index, noise_name = noise_names[index]. The list names the
// noise of the frequency series the deviations are computed on, so a pick is
// used as it is, for phase data too. An index outside 0 … 4 throws
// std::out_of_range and changes nothing.
// Only a pick by the user calls this: when the program shows an entry (the
// prediction, or its conversion for phase data), the list must not call it
// back.
void chooseNoiseType(AnalysisWorkspace& ws, int listIndex);

// The spectrum predicts entry `listIndex` (0 … 4) for the series read as
// fractional frequency: noise_code and noise_name become that noise, and it
// stays a prediction, which phase data convert (noiseCodeInForce).
void predictNoiseType(AnalysisWorkspace& ws, int listIndex);

// The noise code of the frequency series that Process analyses for a selected
// code: the code itself, or, for phase data differenced into frequency, the
// code two below it, clamped to −3 … 1: the spectrum of phase falls as
// f^(α − 2) where its frequency's falls as f^α, so a code read from the phase
// spectrum is two above the code of the frequency series.
int noiseCodeForProcess(int selectedCode, bool phaseToFrequency);

// The noise code in force for the frequency series of a run on phase data or
// not: a prediction of the spectrum (or the start-up type) is converted for
// phase data, a type the user picked is used as it is. The "Noise Type" list
// shows this code, so that picking the entry it shows changes nothing.
int noiseCodeInForce(const AnalysisWorkspace& ws, bool phaseToFrequency);
