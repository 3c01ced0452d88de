#pragma once

#include "analysis/noise_identification.h"
#include "analysis/workspace.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The long computations of the further statistics of a run, done before
// anything is written to the workspace so that a cancel leaves it as it was.
struct FurtherStatistics {
    std::vector<IdentifiedNoise> identifiedNoise; // empty unless identified per τ
    // The same identification made to check the single noise type in force;
    // empty when the noise is identified per τ.
    std::vector<IdentifiedNoise> noiseCheck;
    std::vector<double> totdev; // TOTDEV before any bias correction; empty unless asked for
};

// The noise code (−α − 1) each averaging time uses: the identified one, or the
// code in force at every τ.
NamedVector noiseCodesAtEachTau(const std::vector<IdentifiedNoise>& identified, int codeInForce, std::size_t K);

// Greenhall's EDF and the chi-square intervals at confidence c of every
// deviation of ws at the factors `factors` for N valid frequency values, each for
// the noise bruit(i): those of MDEV, TDEV and HDEV stored in mdev_ci, tdev_ci
// and hdev_ci (TDEV shares the EDF of MDEV), those of ADEV returned, for
// siginf, sigsup and degl.
ConfidenceIntervals storeGreenhallIntervals(
    std::span<const std::size_t> factors, long N, double c, AnalysisWorkspace& ws);

// TOTDEV at each τ of ws, divided by |mu| with relative sigma (scale), with the
// bias of the noise bruit(i) divided out where the handbook gives one, and
// under Greenhall's EDF (ci_method) the intervals from the handbook's TOTDEV
// EDF. The bias takes T = N τ0, the length of the record of N values; the EDF
// takes T = validN τ0, the time its valid samples cover.
void storeTotalDeviation(
    std::vector<double> totdev, double scale, long N, long validN, double c, AnalysisWorkspace& ws);

// The averaging times (1-based indices into bruit) at which `identified`
// disagrees with the noise code bruit(i) in force there
// (identificationDisagrees), in order.
std::vector<std::size_t> noiseDisagreements(const std::vector<IdentifiedNoise>& identified, const NamedVector& bruit);

// When the noise of a run with one type in force (ws.noise_check) disagrees
// with it at some τ, the one line the log and the report give for it: those τ
// (the first few of many), the type, and the two options that put bars of the
// noise at each τ; nothing otherwise.
std::optional<std::string> mixedNoiseNotice(const AnalysisWorkspace& ws);

// The noise the error bars were computed for, as the log and the report name
// it: the noise type in force, or the identification at each τ.
std::string errorBarNoiseName(const AnalysisWorkspace& ws);

// The log and report lines that name the further statistics of a run, in
// order; none for a default run.
std::vector<std::string> furtherStatisticsLines(const AnalysisWorkspace& ws);
