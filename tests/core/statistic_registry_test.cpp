#include "analysis/statistic_registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::string helpIndex()
{
    std::ifstream in(std::string(KESTRA_TEST_DATA) + "/../../help/kestra.qhp");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Every curve of the sigma-tau chart, its name and default style: the
// statistics, the fitted line, the kept comparison curves.
std::vector<std::pair<std::string, CurveStyleData>> sigmaTauCurves()
{
    std::vector<std::pair<std::string, CurveStyleData>> curves;
    for (const StatisticDescriptor& s : statisticRegistry())
        curves.emplace_back(s.key, s.curve);
    curves.emplace_back("fitted line", fitLineCurveStyle());
    for (std::size_t i = 0; i < kKeptCurveCount; ++i)
        curves.emplace_back("kept curve " + std::to_string(i + 1), keptCurveStyles()[i]);
    return curves;
}

// No two curves of the chart can be mistaken for each other: no (colour,
// marker) pair is used twice, and since every curve of results may be
// recoloured by the user, no curve of results has the marker of a kept curve.
TEST(StatisticRegistry, CurveStylesNeverClash)
{
    const auto curves = sigmaTauCurves();
    std::set<CurveMarker> keptMarkers;
    for (const CurveStyleData& kept : keptCurveStyles())
        keptMarkers.insert(kept.marker);
    EXPECT_EQ(keptMarkers.size(), kKeptCurveCount);
    std::map<std::pair<std::tuple<int, int, int>, CurveMarker>, std::string> owners;
    for (const auto& [name, style] : curves) {
        SCOPED_TRACE(name);
        const CurveColour& c = style.colour;
        const auto [owner, fresh] = owners.try_emplace({ { c.red, c.green, c.blue }, style.marker }, name);
        EXPECT_TRUE(fresh) << "same colour and marker as " << owner->second;
        EXPECT_GT(style.markerSize, 0);
        const bool kept = name.starts_with("kept curve");
        if (!kept) {
            EXPECT_FALSE(keptMarkers.count(style.marker)) << "has the marker of a kept comparison curve";
        }
        EXPECT_EQ(style.marker == CurveMarker::None, name == "fitted line");
    }
}

// The keys, columns and curve styles name one statistic each: a key is a JSON
// prefix, settings key and CLI flag at once, a column a header of every table.
TEST(StatisticRegistry, KeysColumnsAndCurveStylesAreUnique)
{
    std::set<std::string_view> keys, columns;
    std::set<std::pair<std::tuple<int, int, int>, CurveMarker>> styles;
    for (const StatisticDescriptor& s : statisticRegistry()) {
        SCOPED_TRACE(std::string(s.key));
        EXPECT_TRUE(keys.insert(s.key).second);
        EXPECT_TRUE(columns.insert(s.column).second);
        for (const char c : s.key)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << c;
        const CurveColour& colour = s.curve.colour;
        EXPECT_TRUE(styles.insert({ { colour.red, colour.green, colour.blue }, s.curve.marker }).second);
        EXPECT_NE(s.curve.marker, CurveMarker::None);
        EXPECT_EQ(findStatistic(s.key), &s);
    }
    EXPECT_EQ(findStatistic("no such statistic"), nullptr);
}

// What each consumer needs of an entry is there: a kernel for the statistics
// of their own pass, the engine's term counts for the engine's family, the
// texts of an option for the optional ones, and an EDF formula where the
// intervals come from one.
TEST(StatisticRegistry, EveryEntryHasWhatItsKindNeeds)
{
    for (const StatisticDescriptor& s : statisticRegistry()) {
        SCOPED_TRACE(std::string(s.key));
        EXPECT_FALSE(s.column.empty());
        EXPECT_FALSE(s.columnHelp.empty());
        EXPECT_TRUE(s.columnHelp.starts_with(std::string(s.column) + " = "));
        EXPECT_FALSE(s.source.empty());
        EXPECT_GT(s.factors.tauPerFactor, 0.0);
        if (s.optional()) {
            EXPECT_NE(s.compute, nullptr);
            EXPECT_EQ(s.engineTerms, nullptr);
            EXPECT_FALSE(s.computedLine.empty());
            EXPECT_FALSE(s.optionName.empty());
            EXPECT_FALSE(s.usage.empty());
            EXPECT_FALSE(s.termsColumn.empty());
            EXPECT_TRUE(s.termsColumnHelp.starts_with(std::string(s.termsColumn) + " = "));
        } else {
            EXPECT_EQ(s.compute, nullptr);
            EXPECT_NE(s.engineTerms, nullptr);
        }
        EXPECT_EQ(s.intervals == IntervalMethod::TableEdf, s.tableEdf != nullptr);
        EXPECT_EQ(s.bias != nullptr, s.hasBias != nullptr);
        EXPECT_EQ(s.bias != nullptr, !s.biasCorrectedLine.empty());
        EXPECT_EQ(s.bias != nullptr, !s.optionNameBiasCorrected.empty());
        if (!s.edfColumn.empty()) {
            EXPECT_TRUE(s.edfColumnHelp.starts_with(std::string(s.edfColumn) + " = "));
        }
    }
}

// Every help anchor is a section or keyword of the user guide's index, so the
// chooser's help button and the docs lead somewhere.
TEST(StatisticRegistry, HelpAnchorsAreInTheHelpIndex)
{
    const std::string index = helpIndex();
    ASSERT_FALSE(index.empty());
    for (const StatisticDescriptor& s : statisticRegistry()) {
        SCOPED_TRACE(std::string(s.key));
        EXPECT_NE(index.find("ref=\"" + std::string(s.helpAnchor) + "\""), std::string::npos);
    }
}

// The fields of an entry are those its specified workspace names give, and an
// entry without fields of its own gets a store under its key that readers see.
TEST(StatisticRegistry, FieldsReachTheWorkspace)
{
    AnalysisWorkspace ws;
    EXPECT_EQ(statisticFields(*findStatistic("adev"), ws).lower, &ws.siginf);
    EXPECT_EQ(statisticFields(*findStatistic("tdev"), ws).values, &ws.tdev);
    const StatisticFields totdev = statisticFields(*findStatistic("totdev"), ws);
    EXPECT_EQ(totdev.values, &ws.totdev);
    EXPECT_EQ(totdev.edf, &ws.totdev_ci.edf);
    EXPECT_EQ(totdev.terms, &ws.totdev_terms);
    EXPECT_FALSE(statisticComputed(*findStatistic("totdev"), ws));
    ws.totdev.assign(3, 1.0);
    ws.totdev_terms = { 9, 8, 7 };
    EXPECT_TRUE(statisticComputed(*findStatistic("totdev"), ws));
    EXPECT_EQ(statisticTerms(*findStatistic("totdev"), ws, 2), 8u);
    ws.terms = { { 5, 4, 3 } };
    EXPECT_EQ(statisticTerms(*findStatistic("mdev"), ws, 1), 4u);
    EXPECT_EQ(statisticTerms(*findStatistic("hdev"), ws, 1), 3u);
}
