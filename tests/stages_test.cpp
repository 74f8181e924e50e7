// Suite walks the instruction box through its stages as fields are filled.
#include "support/Instructions.h"
#include "support/Program.h"

#include "app/Unit1.h"

using namespace vcl;

namespace {

using namespace instructions;

struct Step {
    std::vector<int> filled;
    String box;
};

struct StageCase {
    const char *name;
    std::vector<Step> steps;
    String filler = "x";
};

const StageCase cases[] = {
    {"AllEmptyChangesNothing", {{{}, first}}},
    {"FieldsOneAndTwo", {{{1, 2}, ruleA}}},
    {"NamesInThreeAndSeven", {{{1, 2, 3, 7}, ruleB}}},
    {"FirstSevenFields", {{{1, 2, 3, 4, 5, 6, 7}, ruleC}}},
    {"FieldSevenEmptyStopsAtA", {{{1, 2, 3, 4, 5, 6}, ruleA}}},
    {"SongsWithoutNamesStopAtA", {{{1, 2, 8, 9, 10, 11}, ruleA}}},
    {"FieldOneEmptyChangesNothing", {{{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, first}}},
    {"FieldOneEmptiedLeavesTheLastText", {{{1, 2, 3, 7}, ruleB}, {{2, 3, 4, 5, 6, 7}, ruleB}}},
    {"ASpaceCountsAsFilled", {{{1, 2, 3, 7}, ruleB}}, " "},
    {"EmptyingFieldFiveGoesBackToB", {{{1, 2, 3, 4, 5, 6, 7}, ruleC}, {{1, 2, 3, 4, 6, 7}, ruleB}}},
    {"ClickingTwiceKeepsOneText", {{{1, 2, 3, 7}, ruleB}, {{1, 2, 3, 7}, ruleB}}},
};

} // namespace

class Stages : public ProgramTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(Stages, InstructionBoxShowsTheFurthestStage)
{
    DialogAnswerer answerer;
    for (const Step &step : GetParam().steps) {
        FillFields(step.filled, GetParam().filler);
        ClickSuite();
        EXPECT_EQ(Form1->Memo2->Lines->Text(), step.box);
    }
    EXPECT_TRUE(answerer.seen.empty()) << "no reveal before all eleven are filled";
}

INSTANTIATE_TEST_SUITE_P(Fillings, Stages, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });
