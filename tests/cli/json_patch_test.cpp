// The goldens' patch format: exact round trips and patches a reviewer can read.
#include <gtest/gtest.h>

#include "json_patch.hpp"

namespace {

using golden::Json;

// Checks the save-file patch format from both ends: a table of document pairs run through one
// parameterised test, and single tests for the hand-written merge operation, refused operations
// and the line diff. Each table row pins the exact patch text, then requires that applying the
// patch to the first document dumps as the second. Results are compared as dumped text, so a
// changed number kind fails even though the JSON library treats 100 and 100.0 as equal values.
struct PatchCase {
    const char* what;
    const char* from;
    const char* to;
    const char* patch;  // the expected patch text, one operation per line
};

class PatchCaseTest : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchCaseTest, DiffReadsAsExpectedAndAppliesExactly) {
    const Json from = Json::parse(GetParam().from), to = Json::parse(GetParam().to);
    const Json ops = golden::diff(from, to);
    EXPECT_EQ(golden::patch_text(ops), GetParam().patch);
    EXPECT_EQ(golden::save_text(golden::apply_patch(from, ops)), golden::save_text(to));
    // This pass goes through the printed patch, so the text form must lose nothing either: 100.0
    // printed as 100 would come back as an integer and fail here.
    EXPECT_EQ(golden::save_text(golden::apply_patch(from, Json::parse(golden::patch_text(ops)))), golden::save_text(to));
}

// Indices in a patch path refer to the array as earlier operations left it. In the insertion case
// `add /0` shifts {"n":2} from index 1 to 2, so its new member goes to `/2/m`. Tests are named by
// index because gtest names cannot hold the spaces and colons of the labels.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchCaseTest,
    ::testing::Values(
        PatchCase{"equal", R"({"a":1,"b":[1,2]})", R"({"a":1,"b":[1,2]})", "[]\n"},
        PatchCase{"integer becomes float", R"({"a":100})", R"({"a":100.0})",
                  "[\n  {\"op\": \"replace\", \"path\": \"/a\", \"value\": 100.0}\n]\n"},
        PatchCase{"keys removed, changed, appended", R"({"a":1,"b":2,"c":3})", R"({"a":1,"c":4,"d":null})",
                  "[\n  {\"op\": \"remove\", \"path\": \"/b\"},\n  {\"op\": \"replace\", \"path\": \"/c\", \"value\": 4},\n"
                  "  {\"op\": \"add\", \"path\": \"/d\", \"value\": null}\n]\n"},
        PatchCase{"keys reordered: the object is replaced whole", R"({"k":{"a":1,"b":2}})", R"({"k":{"b":2,"a":1}})",
                  "[\n  {\"op\": \"replace\", \"path\": \"/k\", \"value\": {\"b\":2,\"a\":1}}\n]\n"},
        PatchCase{"record removed from the middle", R"([{"n":1},{"n":2},{"n":3},{"n":4}])", R"([{"n":1},{"n":3},{"n":4}])",
                  "[\n  {\"op\": \"remove\", \"path\": \"/1\"}\n]\n"},
        PatchCase{"record inserted and another changed", R"([{"n":1},{"n":2},{"n":3}])", R"([{"n":0},{"n":1},{"n":2,"m":5},{"n":3}])",
                  "[\n  {\"op\": \"add\", \"path\": \"/0\", \"value\": {\"n\":0}},\n  {\"op\": \"add\", \"path\": \"/2/m\", \"value\": 5}\n]\n"},
        PatchCase{"names with a slash and a tilde", R"({"a/b~c":{"x":1}})", R"({"a/b~c":{"x":2}})",
                  "[\n  {\"op\": \"replace\", \"path\": \"/a~1b~0c/x\", \"value\": 2}\n]\n"},
        PatchCase{"history appended, Japanese text unescaped", R"({"株":[1.5]})", R"({"株":[1.5,2.5]})",
                  "[\n  {\"op\": \"add\", \"path\": \"/株/1\", \"value\": 2.5}\n]\n"}),
    [](const ::testing::TestParamInfo<PatchCase>& param) { return "case" + std::to_string(param.index); });

TEST(JsonPatch, MergeEachWritesMatchingRecordsExceptTheListedOnes) {
    const Json tiles = Json::parse(R"({"map":[{"x":0,"t":"empty"},{"x":1,"t":"empty"},{"x":2,"t":"road"}]})");
    // x=0 matches `where`, so t is overwritten in place and o is appended; x=1 matches too but is
    // excepted; x=2 fails `where`.
    const Json ops = Json::parse(
        R"([{"op":"merge_each","path":"/map","where":{"t":"empty"},"except":[{"x":1}],"value":{"t":"home","o":"住民"}}])");
    EXPECT_EQ(golden::apply_patch(tiles, ops).dump(),
              R"({"map":[{"x":0,"t":"home","o":"住民"},{"x":1,"t":"empty"},{"x":2,"t":"road"}]})");
}

TEST(JsonPatch, BadOperationsAreRefused) {
    const Json doc = Json::parse(R"({"a":[1]})");
    // The JSON library's own exceptions do not derive from std::runtime_error, so one that escaped
    // unconverted would fail this test.
    for (const char* bad : {R"([{"op":"remove","path":"/b"}])", R"([{"op":"replace","path":"/a/3","value":0}])",
                            R"([{"op":"move","path":"/a"}])", R"([{"op":"add","path":"a","value":0}])"})
        EXPECT_THROW(golden::apply_patch(doc, Json::parse(bad)), std::runtime_error) << bad;
}

TEST(JsonPatch, LineDiffShowsOnlyChangedLines) {
    EXPECT_EQ(golden::line_diff("a\nb\nc\n", "a\nB\nc\n"), "- b\n+ B\n");
    EXPECT_EQ(golden::line_diff("a\n", "a\n"), "");
}

}  // namespace
