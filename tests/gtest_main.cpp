// The main of every GoogleTest program of the suite: GoogleTest's own,
// except that under CI (CI set in the environment) a case that skips
// itself fails, so that a green CI has run every case.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class NoSkipUnderCi : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo &test) override
    {
        if (test.result()->Skipped())
            ADD_FAILURE() << test.test_suite_name() << "." << test.name()
                          << " was skipped, and under CI nothing may be";
    }
};

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const char *ci = getenv("CI");
    if (ci && *ci)
        testing::UnitTest::GetInstance()->listeners().Append(new NoSkipUnderCi);
    return RUN_ALL_TESTS();
}
