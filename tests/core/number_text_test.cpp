/*
 * Checks from a table that withoutLeadingPlus drops one leading plus unless another sign follows:
 * "+" becomes empty while "+-5" stays whole.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

TEST(NumberText, OneLeadingPlusGoesUnlessASignFollows)
{
    struct Case {
        std::string_view text, digits;
    };
    const Case cases[] = { { "+5", "5" }, { "+.5e3", ".5e3" }, { "+", "" }, { "++5", "+5" }, { "+-5", "+-5" },
        { "-5", "-5" }, { "5+", "5+" }, { "", "" } };
    for (const Case& c : cases)
        EXPECT_EQ(withoutLeadingPlus(c.text), c.digits) << c.text;
}
