#include "analysis/deviation_engine.h"
#include "analysis/tau_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Factors = std::vector<std::size_t>;

TauGrid perDecade(int K)
{
    return { TauGrid::Kind::PerDecade, K };
}

TauGrid list(Factors factors)
{
    return { TauGrid::Kind::List, 0, std::move(factors) };
}

} // namespace

TEST(TauGrid, FactorListsOfEveryGrid)
{
    struct Case {
        TauGrid grid;
        std::size_t N;
        Factors factors;
    };
    const Case cases[] = {
        { {}, 100, { 1, 2, 4, 8, 16, 32 } },
        { { TauGrid::Kind::Decade }, 1000, { 1, 2, 4, 10, 20, 40, 100, 200 } },
        // 3 · 400 = N − 1: the last factor has one HDEV term.
        { { TauGrid::Kind::Decade }, 1201, { 1, 2, 4, 10, 20, 40, 100, 200, 400 } },
        { { TauGrid::Kind::Decade }, 1200, { 1, 2, 4, 10, 20, 40, 100, 200 } },
        { { TauGrid::Kind::All }, 22, { 1, 2, 3, 4, 5, 6, 7 } },
        { perDecade(1), 10000, { 1, 10, 100, 1000 } },
        // round(10^(j/2)): 1, 3.16, 10, 31.6, 100
        { perDecade(2), 400, { 1, 3, 10, 32, 100 } },
        { perDecade(5), 400, { 1, 2, 3, 4, 6, 10, 16, 25, 40, 63, 100 } },
        // 10^(1/10) = 1.26 rounds to 1 like j = 0, 10^(3/10) = 2.00 to 2 like
        // 10^(2/10) = 1.58: each n is kept once.
        { perDecade(10), 100, { 1, 2, 3, 4, 5, 6, 8, 10, 13, 16, 20, 25, 32 } },
        // So many values per decade that every n up to the largest appears once.
        { perDecade(1000000), 40, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
        { { TauGrid::Kind::All }, 3, {} },
        { { TauGrid::Kind::Decade }, 4, { 1 } },
        // A list keeps its factors up to (N − 1)/3 = 33 and leaves out the rest.
        { list({ 1, 3, 10, 33, 34, 1000 }), 100, { 1, 3, 10, 33 } },
        { list({ 5 }), 100, { 5 } },
        { list({ 40, 50 }), 100, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << tauGridName(c.grid) << ", N = " << c.N);
        EXPECT_EQ(averagingFactors(c.grid, c.N), c.factors);
    }
}

TEST(TauGrid, EveryGridStopsAtTheOctaveGridsLargestFactor)
{
    for (std::size_t N : { 4u, 7u, 13u, 100u, 1000u, 3073u, 3074u, 100000u }) {
        SCOPED_TRACE(::testing::Message() << "N = " << N);
        const Factors octave = averagingFactors({}, N);
        ASSERT_EQ(octave.size(), static_cast<std::size_t>(averagingFactorCount(N)));
        const Factors all = averagingFactors({ TauGrid::Kind::All }, N);
        EXPECT_EQ(all.size(), (N - 1) / 3);
        for (const TauGrid& grid : { TauGrid { TauGrid::Kind::Decade }, TauGrid { TauGrid::Kind::All }, perDecade(3) })
            EXPECT_LE(3 * averagingFactors(grid, N).back(), N - 1) << tauGridName(grid);
    }
}

TEST(TauGrid, NamesAndTheirRefusals)
{
    for (const TauGrid& grid :
        { TauGrid {}, TauGrid { TauGrid::Kind::Decade }, TauGrid { TauGrid::Kind::All }, perDecade(10) })
        EXPECT_EQ(parseTauGrid(tauGridName(grid)), grid) << tauGridName(grid);
    EXPECT_EQ(tauGridName(perDecade(7)), "per-decade:7");
    EXPECT_EQ(tauGridLine({ TauGrid::Kind::Decade }), "τ grid: decade");
    for (const char* refused : { "", "Octave", "decades", "per-decade", "per-decade:", "per-decade:0", "per-decade:-3",
             "per-decade:+3", "per-decade:2.5", "per-decade:3x", "per-decade: 3", "per-decade:99999999999" })
        EXPECT_EQ(parseTauGrid(refused), std::nullopt) << refused;
}

// A list is read sorted and each factor once, named back as it is kept; every
// bad list is refused with the reason.
TEST(TauGrid, FactorListsAndTheirRefusals)
{
    struct Read {
        const char* text;
        Factors factors;
        const char* name;
    };
    for (const Read& r : { Read { "1,3,10", { 1, 3, 10 }, "1,3,10" }, Read { "10,1,3,10,1", { 1, 3, 10 }, "1,3,10" },
             Read { "7", { 7 }, "7" }, Read { "333333333333", { 333333333333 }, "333333333333" } }) {
        SCOPED_TRACE(r.text);
        std::string why;
        const std::optional<TauGrid> grid = parseTauGrid(r.text, &why);
        ASSERT_TRUE(grid.has_value()) << why;
        EXPECT_EQ(*grid, list(r.factors));
        EXPECT_EQ(tauGridName(*grid), r.name);
        EXPECT_EQ(parseTauGrid(tauGridName(*grid)), grid);
    }
    EXPECT_EQ(tauGridLine(list({ 2, 20 })), "τ grid: 2,20");
    struct Refused {
        const char* text;
        const char* why;
    };
    for (const Refused& r :
        { Refused { "0", "factor '0' is not a whole number of 1 or more" },
            Refused { "3,0", "factor '0' is not a whole number of 1 or more" },
            Refused { "-1", "factor '-1' is not a whole number of 1 or more" },
            Refused { "+2", "factor '+2' is not a whole number of 1 or more" },
            Refused { "2.5", "factor '2.5' is not a whole number of 1 or more" },
            Refused { "1, 2", "factor ' 2' is not a whole number of 1 or more" },
            Refused { "1e3", "factor '1e3' is not a whole number of 1 or more" },
            Refused { "1,,2", "'1,,2' has an empty factor (the factors are F1,F2,...)" },
            Refused { "1,", "'1,' has an empty factor (the factors are F1,F2,...)" },
            Refused { "333333333334",
                "factor 333333333334 is more than 333333333333, the largest factor of the longest series" },
            Refused { "18446744073709551616",
                "factor 18446744073709551616 is more than 333333333333, the largest factor of the longest series" } }) {
        std::string why;
        EXPECT_EQ(parseTauGrid(r.text, &why), std::nullopt) << r.text;
        EXPECT_EQ(why, r.why) << r.text;
    }
}
