// Which command lines show the help.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "core/launch_token.h"
#include "help/launch_check.h"

// The lower and upper copies both have to be refused, so this passes only while LaunchToken mixes
// upper and lower case letters.
TEST(HelpLaunch, OnlyTheExactTokenShowsTheHelp) {
  std::string lower = LaunchToken, upper = LaunchToken, changed = LaunchToken;
  // tolower and toupper are defined only for unsigned char values and EOF, hence the cast before
  // each call.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Index 9 is the last of the ten characters; choosing 'y' when it is already 'x' guarantees a
  // real difference.
  changed[9] = changed[9] == 'x' ? 'y' : 'x';
  struct Case {
    const char* parameter;
    HelpLaunch expected;
  };
  const std::string longer = std::string(LaunchToken) + "x";
  const std::string shorter = std::string(LaunchToken, 9);
  const std::string padded = std::string(" ") + LaunchToken;
  // The c_str() pointers borrow from the strings above, which must stay alive and unmodified until
  // the loop ends.
  const Case cases[] = {
      {nullptr, HelpLaunch::Silent},       {"", HelpLaunch::Silent},
      {LaunchToken, HelpLaunch::Show},     {"/?", HelpLaunch::Usage},
      {"/?x", HelpLaunch::Silent},         {"/h", HelpLaunch::Silent},
      {lower.c_str(), HelpLaunch::Silent}, {upper.c_str(), HelpLaunch::Silent},
      {changed.c_str(), HelpLaunch::Silent}, {longer.c_str(), HelpLaunch::Silent},
      {shorter.c_str(), HelpLaunch::Silent}, {padded.c_str(), HelpLaunch::Silent},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyLaunch(c.parameter), c.expected) << (c.parameter ? c.parameter : "(none)");
}

TEST(HelpLaunch, TokenIsTenPrintableCharactersFromTheTwoHalves) {
  // ASSERT stops the test here, since the loop would read past the terminator of a shorter token.
  ASSERT_EQ(std::strlen(LaunchToken), 10u);
  for (int i = 0; i < 10; ++i) {
    unsigned char c = static_cast<unsigned char>(LaunchToken[i]);
    // The two bounds admit codes 33 to 126, which rules out spaces and control characters.
    EXPECT_GT(c, ' ') << i;
    EXPECT_LT(c, 127) << i;
  }
  // Kalvex joins the halves at run time; they must give the same word.
  EXPECT_EQ(std::string(LaunchTokenFirstHalf) + LaunchTokenSecondHalf, LaunchToken);
}

TEST(HelpLaunch, UsageLine) {
  // The text is compared character for character, so any change of wording must be made here too.
  EXPECT_STREQ(HelpUsageLine,
               "Nur das Programm 'Kalvex' ist in der Lage den inhalt anzeigen zu lasen.");
}
