// The main of every GoogleTest program of the suite: GoogleTest's own,
// except that under CI (CI set in the environment, and not to false or
// 0) a case that skips itself fails, so that a green CI has run every case.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// A skip in a case, in its fixture's SetUp, or in its suite's
// SetUpTestSuite (which this GoogleTest records for the suite and then
// runs the cases all the same) each fails.
class NoSkipUnderCi : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &test) override
    {
        if (test.result()->Skipped())
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " was skipped, and under CI nothing may be";
    }
    void OnTestSuiteEnd(const testing::TestSuite &suite) override
    {
        if (suite.ad_hoc_test_result().Skipped())
            ADD_FAILURE() << suite.name() << " was skipped as a whole, and under CI nothing may be";
    }
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // CI set, as CI services set it, and not to what says no.
    std::string ci = getenv("CI") ? getenv("CI") : "";
    for (char &c : ci)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ci != "" && ci != "false" && ci != "0")
        testing::UnitTest::GetInstance()->listeners().Append(new NoSkipUnderCi);
    return RUN_ALL_TESTS();
}
