// The model's numbers to the bit: the digest of every call and argument of
// the list, per mug and section, as tests/reference/model.digest keeps it.
// A change of one constant in its last place changes a section's line.
// scripts/model-digest writes the file anew, when the model is meant to
// change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recorder/model_digest.h"

namespace {

std::vector<std::string> lines(FILE *in)
{
    std::vector<std::string> read;
    char line[256];
    rewind(in);
    while (fgets(line, sizeof line, in))
        read.push_back(line);
    return read;
}

// The reference compared with: the kept one, or (for the suite's check that
// the comparison can fail) the one MODEL_DIGEST_REFERENCE names.
const char *reference(void)
{
    const char *given = getenv("MODEL_DIGEST_REFERENCE");
    return given && *given ? given : MODEL_DIGEST;
}

TEST(ModelDigest, EverySectionOfEveryMugHasItsNumbersToTheBit)
{
    FILE *kept = fopen(reference(), "r");
    ASSERT_NE(kept, nullptr) << reference();
    FILE *made = tmpfile();
    writeModelDigest(made);
    std::vector<std::string> expected = lines(kept), got = lines(made);
    fclose(kept), fclose(made);
    ASSERT_EQ(got.size(), expected.size()) << "the mugs or sections are not those of " << reference();
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "this mug's section changed (t r h section hash)";
}

} // namespace
