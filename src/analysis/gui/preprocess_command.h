#pragma once

struct AnalysisPanel;

// PreProcess: the controls' settings applied to the raw data by the core; the
// data chart, the spectrum and the predicted noise type shown.
void runPreprocessCommand(AnalysisPanel& panel);
// "Frequency Domain": the spectrum page or the data page, once there are
// preprocessed data.
void showFrequencyDomain(AnalysisPanel& panel);
// A pick in the "Noise Type" list by the user.
void pickNoiseType(AnalysisPanel& panel, int index);
// "Phase to Frequency" ticked or cleared: a predicted noise type in the list
// follows the kind of data (the prediction lowered by two for phase data); a
// pick of the user, and "per τ (identified)", stay.
void showNoiseForDataKind(AnalysisPanel& panel);
