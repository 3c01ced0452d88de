#pragma once

// PreProcess's "Remove drift": the least-squares polynomial in the sample index
// that is taken off the data before the outlier test.
enum class DriftModel {
    None,
    Linear, // a0 + a1 k: the frequency drift of frequency data
    Quadratic, // a0 + a1 k + a2 k²: the usual choice for phase data, whose frequency drifts linearly
};
