/*
 * BatchPrefix turns a yes or no answer into DOOR or LIVE and keeps any other answer as the prefix.
 * BatchFileName and BatchFileText then build the file name and its seven CRLF lines from a
 * BatchAnswers.
 */
#include "setup/batch_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace setup_test {
namespace {

using setup::BatchAnswers;

struct PrefixCase {
  const char* answer;
  const char* prefix;
};

TEST(BatchPrefix, YesAndNoNameTheKindOtherAnswersAreThePrefix) {
  // Only a single y, Y, n or N is mapped. "yes", "door" and the empty answer are kept exactly,
  // case included.
  const PrefixCase cases[] = {{"y", "DOOR"}, {"Y", "DOOR"}, {"n", "LIVE"}, {"N", "LIVE"},
                              {"X", "X"},    {"yes", "yes"}, {"", ""},     {"door", "door"}};
  for (const auto& c : cases) EXPECT_EQ(setup::BatchPrefix(c.answer), c.prefix) << c.answer;
}

struct BatchCase {
  const char* name;
  BatchAnswers answers;
  std::string fileName;
  std::string text;
};

class BatchFileCases : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchFileCases, NamesAndWritesTheSevenLines) {
  EXPECT_EQ(setup::BatchFileName(GetParam().answers), GetParam().fileName);
  EXPECT_EQ(setup::BatchFileText(GetParam().answers), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BatchFileCases,
    ::testing::Values(
        BatchCase{"Wildcat1", {"DOOR", "5", "c", "doors\\game", "c", "wildcat", "CAT"}, "DOOR5.BAT",
                  "ECHO OFF\r\nC:\r\nCD\\DOORS\\GAME\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\WILDCAT\r\nCAT\r\n"},
        BatchCase{"Wildcat3HasAnEmptyLastLine", {"LIVE", "12", "d", "pip", "e", "wc3", ""}, "LIVE12.BAT",
                  "ECHO OFF\r\nD:\r\nCD\\PIP\r\nPIPTUM PIPTUM.CFG\r\nE:\r\nCD\\WC3\r\n\r\n"},
        BatchCase{"OtherCommandUpperCased", {"X", "5", "c:", "g", "c", "pcb", "pcboard /n"}, "X5.BAT",
                  "ECHO OFF\r\nC::\r\nCD\\G\r\nPIPTUM PIPTUM.CFG\r\nC:\r\nCD\\PCB\r\nPCBOARD /N\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup_test
