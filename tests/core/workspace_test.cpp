#include "analysis/workspace.h"

#include <gtest/gtest.h>

TEST(AnalysisWorkspace, StartsInItsStartUpState)
{
    const AnalysisWorkspace ws;
    EXPECT_FALSE(ws.preprocessed || ws.bars_computed || ws.processed || ws.fitted);
    EXPECT_EQ(ws.c_factor, 1.0);
    EXPECT_EQ(ws.a_offset, 0.0);
    EXPECT_EQ(ws.noise_code, -1);
    EXPECT_EQ(ws.noise_name, "White Frequency noise");
    EXPECT_EQ(ws.tau0, 0.0);
    EXPECT_EQ(ws.n_tau, 0);
    EXPECT_TRUE(ws.file_name.empty());
    for (const NamedVector* v : { &ws.raw_data, &ws.data, &ws.mu, &ws.tau, &ws.adev, &ws.siginf, &ws.sig_fit })
        EXPECT_TRUE(v->empty()) << v->name();
    EXPECT_EQ(ws.tau.name(), "tau");
    EXPECT_EQ(ws.lP.name(), "lP");
}

TEST(AnalysisWorkspace, SourcePathIsKeptAsTextAndAsCharacterCodes)
{
    AnalysisWorkspace ws;
    const std::string longPath = "/data/" + std::string(400, 'a') + "/clock.dat";
    ws.setSourcePath(longPath);
    EXPECT_EQ(ws.file_name, longPath);
    ASSERT_EQ(ws.filename.size(), longPath.size());
    EXPECT_EQ(ws.filename(1), '/');
    EXPECT_EQ(ws.filename(longPath.size()), 't');
}
