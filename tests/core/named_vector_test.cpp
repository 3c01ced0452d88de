#include "common/named_vector.h"
#include "common/numerical_fault.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The message of the NumericalFault that `action` raises, or "" if none.
template <typename Action> std::string faultMessage(Action action)
{
    try {
        action();
    } catch (const NumericalFault& fault) {
        return fault.what();
    }
    return "";
}

} // namespace

TEST(NamedVector, NumbersElementsFromOne)
{
    NamedVector tau("tau", std::vector<double> { 1.0, 2.0, 4.0 });
    EXPECT_EQ(tau(1), 1.0);
    EXPECT_EQ(tau(3), 4.0);
    tau(2) = 8.0;
    EXPECT_EQ(tau.values()[1], 8.0);
}

TEST(NamedVector, FaultsNameTheVectorAndTheProblem)
{
    NamedVector tau("tau", 3);
    const NamedVector empty("mu");
    const NamedVector longer("adev", 4);

    EXPECT_EQ(faultMessage([&] { tau(4); }), "index 4 out of range 1..3 of 'tau'");
    EXPECT_EQ(faultMessage([&] { tau(0); }), "index 0 out of range 1..3 of 'tau'");
    EXPECT_EQ(faultMessage([&] { empty(1); }), "'mu' is empty: element 1 does not exist");
    EXPECT_EQ(faultMessage([&] { empty.scalar(); }), "'mu' is empty where a value is needed");
    EXPECT_EQ(faultMessage([&] { tau.requireSameSize(longer); }), "sizes disagree: 'tau' has 3 elements, 'adev' has 4");
    EXPECT_EQ(faultMessage([&] { tau.requireSameSize(tau); }), "");
}

TEST(NamedVector, AllocationFailureIsANumericalFault)
{
    NamedVector huge("raw_data");
    const std::string message = faultMessage([&] { huge.assign(std::numeric_limits<std::size_t>::max() / 4, 0.0); });
    EXPECT_NE(message.find("'raw_data'"), std::string::npos) << message;
    EXPECT_TRUE(huge.empty());
}

TEST(NamedVector, ScalarIsTheOneElementOfAOneByOneVector)
{
    NamedVector mu("mu");
    mu.setScalar(2.5);
    EXPECT_EQ(mu.size(), 1u);
    EXPECT_EQ(mu.scalar(), 2.5);
}
