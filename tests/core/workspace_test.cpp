#include "workspace/workspace.h"

#include <gtest/gtest.h>

TEST(AnalysisWorkspace, StartsInItsStartUpState)
{
    const AnalysisWorkspace ws;
    EXPECT_FALSE(ws.preprocessed || ws.bars_computed || ws.processed || ws.fitted);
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
