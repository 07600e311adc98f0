/*
 * ConfigFileText turns a ConfigAnswers into nine CRLF lines. These are the kind code, the BBS name
 * and the two sysop names as given, and the info path joined to the kind's file name. Then come
 * the speed text, the bulletin path joined to the name with .SCR and with .BBS, and a final empty
 * line.
 */
#include "setup/config_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace setup_test {
namespace {

using setup::BbsKind;
using setup::ConfigAnswers;

struct ConfigCase {
  const char* name;
  ConfigAnswers answers;
  std::string text;
};

class ConfigFileCases : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFileCases, WritesTheNineLines) { EXPECT_EQ(setup::ConfigFileText(GetParam().answers), GetParam().text); }

// The answers are kind, name, first name, last name, info path, speed text, bulletin path and
// bulletin name. Names keep their case, while paths and the bulletin name are upper-cased. A
// trailing backslash is not merged at the join, so "c:\" gives C:\\DOOR.SYS. Only bytes a to z
// change case, so bytes above 0x7F pass through unchanged. Empty answers still produce their
// lines.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfigFileCases,
    ::testing::Values(
        ConfigCase{"OtherBbsWritesTypeTwoAndDoorSys",
                   {BbsKind::Other, "Pip Palace", "Joe", "McSysop", "c:\\pcb", "NO", "c:\\bbs", "bull12"},
                   "2\r\nPip Palace\r\nJoe\r\nMcSysop\r\nC:\\PCB\\DOOR.SYS\r\nNO\r\n"
                   "C:\\BBS\\BULL12.SCR\r\nC:\\BBS\\BULL12.BBS\r\n\r\n"},
        ConfigCase{"Wildcat3WritesTypeTwoAndDoorSys",
                   {BbsKind::Wildcat3, "The Den", "ann", "lee", "d:\\wildcat", "19200", "d:\\bull", "B1"},
                   "2\r\nThe Den\r\nann\r\nlee\r\nD:\\WILDCAT\\DOOR.SYS\r\n19200\r\n"
                   "D:\\BULL\\B1.SCR\r\nD:\\BULL\\B1.BBS\r\n\r\n"},
        ConfigCase{"Wildcat1WritesTypeOneAndCallinfo",
                   {BbsKind::Wildcat1, "wc", "A", "B", "c:\\wc", "NO", "c:\\wc\\bull", "x"},
                   "1\r\nwc\r\nA\r\nB\r\nC:\\WC\\CALLINFO.BBS\r\nNO\r\nC:\\WC\\BULL\\X.SCR\r\nC:\\WC\\BULL\\X.BBS\r\n\r\n"},
        ConfigCase{"TrailingBackslashIsKeptAtTheJoin",
                   {BbsKind::Wildcat3, "", "", "", "c:\\", "", "c:\\b\\", "n"},
                   "2\r\n\r\n\r\n\r\nC:\\\\DOOR.SYS\r\n\r\nC:\\B\\\\N.SCR\r\nC:\\B\\\\N.BBS\r\n\r\n"},
        ConfigCase{"OnlyLettersAToZAreUpperCased",
                   {BbsKind::Other, "n\x82me", "f", "l", "c:\\d\x82j\x85", "NO", "e:\\\x82t\x82", "b\x81ll"},
                   "2\r\nn\x82me\r\nf\r\nl\r\nC:\\D\x82J\x85\\DOOR.SYS\r\nNO\r\n"
                   "E:\\\x82T\x82\\B\x81LL.SCR\r\nE:\\\x82T\x82\\B\x81LL.BBS\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace setup_test
