// The terminal's bytes as BIOS keys and mouse reports.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// Holds one decoder and the two queues it fills. Time is a number handed in with the bytes, so the
// tests step over the Esc timeout without sleeping.
class DecoderTest : public ::testing::Test {
 protected:
  // The table tests also call this by hand between cases. All three objects have to be reset
  // together: half a sequence left in the decoder or a key left in the queue would be counted
  // against the next case.
  void SetUp() override {
    DecoderReset(decoder);
    KeyQueueClear(keys);
    MouseQueueClear(mice, {0, 0, false, false});
  }
  // Hands over the bytes as one read arriving at the given microsecond. Tests that split a
  // sequence call it several times.
  void Feed(const std::string& bytes, uint64_t at = 1000) {
    DecoderFeed(decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), at, keys, mice);
  }
  // Empties the queue, so a second call returns just the keys that came after the first, and
  // keys.count is 0 afterwards.
  std::vector<BiosKey> Keys() {
    std::vector<BiosKey> out;
    BiosKey k;
    while (KeyQueuePop(keys, &k)) out.push_back(k);
    return out;
  }
  KeyQueue keys;
  MouseQueue mice;
  KeyDecoder decoder;
};

// Writes keys as numbers for failure messages, for example "(0,72)" for cursor up and "(97,0)" for
// C('a').
std::string Describe(const std::vector<BiosKey>& ks) {
  std::string s;
  for (auto k : ks) s += "(" + std::to_string(k.ch) + "," + std::to_string(k.scan) + ")";
  return s;
}

// The same keys in the same order; the scan code of an ordinary character
// does not count.
bool SameKeys(const std::vector<BiosKey>& got, const std::vector<BiosKey>& expected) {
  // The lengths have to be compared first, because the loop indexes both vectors by the size of
  // the first.
  if (got.size() != expected.size()) return false;
  // With ch 0 the scan code is all that tells keys apart: {0,72} and {0,80} differ. With any other
  // ch it is ignored, so C('a') matches an 'a' with whatever scan code the decoder supplies.
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i].ch != expected[i].ch || (got[i].ch == 0 && got[i].scan != expected[i].scan))
      return false;
  return true;
}

struct KeyCase {
  const char* name;
  // Some literals in the table are split, as in "\x1b" "e", because a hex escape takes in all hex
  // digits that follow: unsplit, the e would become part of the escape. The string is built from a
  // plain literal, so it cannot contain a zero byte.
  std::string bytes;
  std::vector<BiosKey> expected;  // ch, scan; scan only compared for ch 0
};

// A key without a character, such as a cursor key, function key or Alt combination: ch is 0 and
// the scan code identifies it.
BiosKey X(uint8_t scan) { return {0, scan}; }
// A key with a character. The 0 is a filler that SameKeys does not look at.
BiosKey C(uint8_t ch) { return {ch, 0}; }

// Every named key in the forms current terminals send.
const std::vector<KeyCase> KeyCases = {
    // typed characters and control bytes
    {"letter", "a", {C('a')}},
    {"word", "UE1", {C('U'), C('E'), C('1')}},
    {"enter CR", "\r", {C(13)}},
    {"enter LF", "\n", {C(13)}},
    {"backspace DEL", "\x7f", {C(8)}},
    {"backspace ^H", "\x08", {C(8)}},
    {"tab", "\t", {C(9)}},
    {"ctrl-c", "\x03", {C(3)}},
    {"ctrl-a", "\x01", {C(1)}},
    {"umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f",
     {C(132), C(148), C(129), C(142), C(153), C(154), C(225)}},
    {"box drawing char", "\xe2\x95\x90", {C(205)}},
    {"glyph of a low code", "\xe2\x98\xba", {C(1)}},
    {"house glyph", "\xe2\x8c\x82", {C(127)}},
    {"greek beta for sharp s", "\xce\xb2", {C(225)}},
    {"no-break space", "\xc2\xa0", {C(255)}},
    {"no CP437 form dropped", "a\xe2\x82\xac" "b", {C('a'), C('b')}},  // euro sign
    {"malformed UTF-8 dropped", "a\xff" "b", {C('a'), C('b')}},
    // cursor keys: xterm normal, application (SS3), modified
    {"up CSI", "\x1b[A", {X(72)}},
    {"down CSI", "\x1b[B", {X(80)}},
    {"right CSI", "\x1b[C", {X(77)}},
    {"left CSI", "\x1b[D", {X(75)}},
    {"home CSI", "\x1b[H", {X(71)}},
    {"end CSI", "\x1b[F", {X(79)}},
    {"up SS3", "\x1bOA", {X(72)}},
    {"down SS3", "\x1bOB", {X(80)}},
    {"right SS3", "\x1bOC", {X(77)}},
    {"left SS3", "\x1bOD", {X(75)}},
    {"home SS3", "\x1bOH", {X(71)}},
    {"end SS3", "\x1bOF", {X(79)}},
    {"shift-up", "\x1b[1;2A", {X(72)}},
    {"ctrl-left", "\x1b[1;5D", {X(115)}},
    {"ctrl-right", "\x1b[1;5C", {X(116)}},
    {"ctrl-home", "\x1b[1;5H", {X(119)}},
    {"ctrl-end", "\x1b[1;5F", {X(117)}},
    {"alt-up", "\x1b[1;3A", {X(152)}},
    // VT220 "CSI n ~", rxvt and the Linux console
    {"home 1~", "\x1b[1~", {X(71)}},
    {"home 7~", "\x1b[7~", {X(71)}},
    {"ins", "\x1b[2~", {X(82)}},
    {"del", "\x1b[3~", {X(83)}},
    {"end 4~", "\x1b[4~", {X(79)}},
    {"end 8~", "\x1b[8~", {X(79)}},
    {"pgup", "\x1b[5~", {X(73)}},
    {"pgdn", "\x1b[6~", {X(81)}},
    {"ctrl-pgup", "\x1b[5;5~", {X(132)}},
    {"ctrl-pgdn", "\x1b[6;5~", {X(118)}},
    {"ctrl-pgup rxvt", "\x1b[5^", {X(132)}},
    {"ctrl-pgdn rxvt", "\x1b[6^", {X(118)}},
    {"shift-pgdn rxvt", "\x1b[6$", {X(81)}},
    // function keys
    {"F1 SS3", "\x1bOP", {X(59)}},
    {"F2 SS3", "\x1bOQ", {X(60)}},
    {"F3 SS3", "\x1bOR", {X(61)}},
    {"F4 SS3", "\x1bOS", {X(62)}},
    {"F1 VT220", "\x1b[11~", {X(59)}},
    {"F2 VT220", "\x1b[12~", {X(60)}},
    {"F3 VT220", "\x1b[13~", {X(61)}},
    {"F4 VT220", "\x1b[14~", {X(62)}},
    {"F5", "\x1b[15~", {X(63)}},
    {"F6", "\x1b[17~", {X(64)}},
    {"F7", "\x1b[18~", {X(65)}},
    {"F8", "\x1b[19~", {X(66)}},
    {"F9", "\x1b[20~", {X(67)}},
    {"F10", "\x1b[21~", {X(68)}},
    {"F1 console", "\x1b[[A", {X(59)}},
    {"F5 console", "\x1b[[E", {X(63)}},
    {"shift-F2 xterm", "\x1b[1;2Q", {X(85)}},
    {"ctrl-F3 xterm", "\x1b[1;5R", {X(96)}},
    {"alt-F4", "\x1b[1;3S", {X(107)}},
    {"shift-F5", "\x1b[15;2~", {X(88)}},
    {"shift-tab", "\x1b[Z", {X(15)}},
    {"F11 has no code", "\x1b[23~", {}},
    // Alt with a letter: ESC prefix, either case; digits
    {"alt-e", "\x1b" "e", {X(18)}},
    {"alt-a", "\x1b" "a", {X(30)}},
    {"alt-s", "\x1b" "s", {X(31)}},
    {"alt-d", "\x1b" "d", {X(32)}},
    {"alt-h", "\x1b" "h", {X(35)}},
    {"alt-q", "\x1b" "q", {X(16)}},
    {"alt-p", "\x1b" "p", {X(25)}},
    {"alt-l", "\x1b" "l", {X(38)}},
    {"alt-z", "\x1b" "z", {X(44)}},
    {"alt-m", "\x1b" "m", {X(50)}},
    {"alt-shift-E", "\x1b" "E", {X(18)}},
    {"alt-shift-P", "\x1b" "P", {X(25)}},
    {"alt-1", "\x1b" "1", {X(120)}},
    {"alt-0", "\x1b" "0", {X(129)}},
    {"esc esc", "\x1b\x1b[A", {C(27), X(72)}},
    // keys as code point and modifier (modifyOtherKeys, CSI u)
    {"alt-e modifyOtherKeys", "\x1b[27;3;101~", {X(18)}},
    {"alt-shift-A modifyOtherKeys", "\x1b[27;4;65~", {X(30)}},
    {"alt-s CSI u", "\x1b[115;3u", {X(31)}},
    {"ctrl-c CSI u", "\x1b[99;5u", {C(3)}},
    {"enter CSI u", "\x1b[13u", {C(13)}},
    {"umlaut CSI u", "\x1b[228u", {C(132)}},
    {"ctrl-alt-! has no code", "\x1b[27;7;33~q", {C('q')}},
    // what is no key
    {"unknown CSI dropped whole", "\x1b[99;99;99zq", {C('q')}},
    {"unknown tilde key dropped", "\x1b[57~q", {C('q')}},
    {"cursor report dropped", "\x1b[24;80Rq", {C('q')}},
    {"device attributes dropped", "\x1b[?64;1;2;6;22cq", {C('q')}},
    {"secondary attributes dropped", "\x1b[>41;354;0cq", {C('q')}},
    {"mode report dropped", "\x1b[?2004;2$yq", {C('q')}},
    {"OSC answer dropped (BEL)", "\x1b]11;rgb:0000/0000/0000\x07q", {C('q')}},
    {"OSC answer dropped (ST)", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\q", {C('q')}},
    {"focus events dropped", "\x1b[I\x1b[Oq", {C('q')}},
    {"bracketed paste: markers dropped, text typed", "\x1b[200~ab\x1b[201~", {C('a'), C('b')}},
    {"control byte cuts a sequence", "\x1b[1\x03", {C(3)}},
    {"mouse report with a negative column dropped whole", "\x1b[<0;-5;5Mq", {C('q')}},
    {"digits after an intermediate dropped with it", "\x1b[1 5;2~q", {C('q')}},
    {"wheel is no key", "\x1b[<64;10;5M\x1b[<65;10;5Mq", {C('q')}},
    {"keypad enter", "\x1bOM", {C(13)}},
    {"keypad digit", "\x1bOq", {C('1')}},
};

// Feeds each case in one piece and compares all keys that come out, so an extra key fails as
// surely as a missing one. The trailing q in many cases proves that the decoder dropped exactly
// the sequence and went on normally after it.
TEST_F(DecoderTest, EveryNamedKeyInEveryForm) {
  for (const KeyCase& c : KeyCases) {
    SetUp();
    Feed(c.bytes);
    // The bytes arrived at 1000, so this is the first moment at which the timeout is over.
    // Whatever the decoder still holds is decided now, before the comparison.
    DecoderExpire(decoder, 1000 + DecoderEscTimeoutMicros, keys);
    std::vector<BiosKey> got = Keys();
    EXPECT_TRUE(SameKeys(got, c.expected))
        << c.name << ": got " << Describe(got) << " expected " << Describe(c.expected);
  }
}

// Tries every possible cut: "\x1b[6;5~" arrives as six reads. All carry the same time, so no
// timeout falls between them and the result has to equal that of a single read.
TEST_F(DecoderTest, EveryCaseAlsoSurvivesArrivingByteByByte) {
  for (const KeyCase& c : KeyCases) {
    SetUp();
    for (char b : c.bytes) Feed(std::string(1, b));
    DecoderExpire(decoder, 1000 + DecoderEscTimeoutMicros, keys);
    std::vector<BiosKey> got = Keys();
    EXPECT_TRUE(SameKeys(got, c.expected))
        << c.name << ": got " << Describe(got) << " expected " << Describe(c.expected);
  }
}

// A single ESC byte may be the Esc key or the start of a sequence, and time alone decides. One
// microsecond before the deadline nothing may come out; at the deadline itself the key is due.
TEST_F(DecoderTest, LoneEscWaitsForTheTimeout) {
  Feed("\x1b", 1000);
  DecoderExpire(decoder, 1000 + DecoderEscTimeoutMicros - 1, keys);
  EXPECT_EQ(keys.count, 0) << "Esc decided before the timeout";
  // The deadline is the arrival time plus the timeout. Once the Esc has been delivered it reads 0,
  // meaning that nothing is pending.
  EXPECT_EQ(DecoderDeadline(decoder), 1000 + DecoderEscTimeoutMicros);
  DecoderExpire(decoder, 1000 + DecoderEscTimeoutMicros, keys);
  auto got = Keys();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ch, 27);
  EXPECT_EQ(DecoderDeadline(decoder), 0u);
}

// The letter arrives at half the timeout and turns the waiting ESC into Alt. The late expiry
// afterwards checks that the ESC was used up: exactly one key comes out, scan 18, and no Esc
// follows.
TEST_F(DecoderTest, EscAsPrefixWithinTheTimeoutIsAltLetter) {
  Feed("\x1b", 1000);
  Feed("e", 1000 + DecoderEscTimeoutMicros / 2);
  DecoderExpire(decoder, 1000 + 10 * DecoderEscTimeoutMicros, keys);
  auto got = Keys();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ch, 0);
  EXPECT_EQ(got[0].scan, 18);
}

// The same two bytes as in the Alt case, but the expiry runs between them. Esc is therefore
// already out when the e arrives, and the e is an ordinary letter.
TEST_F(DecoderTest, EscThenLetterAfterTheTimeoutAreTwoKeys) {
  Feed("\x1b", 1000);
  DecoderExpire(decoder, 1000 + DecoderEscTimeoutMicros, keys);
  Feed("e", 1000 + 2 * DecoderEscTimeoutMicros);
  auto got = Keys();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ch, 27);
  EXPECT_EQ(got[1].ch, 'e');
}

TEST_F(DecoderTest, SequenceSplitAcrossReads) {
  Feed("x\x1b[6", 1000);
  // The x is delivered at once, while "\x1b[6" stays in the decoder. The next read completes it to
  // "\x1b[6;5~", Ctrl-PgDn with scan 118, and the y behind it is typed normally.
  EXPECT_EQ(Keys().size(), 1u);
  Feed(";5~y", 2000);
  auto got = Keys();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].ch, 0);
  EXPECT_EQ(got[0].scan, 118);
  EXPECT_EQ(got[1].ch, 'y');
}

// A sequence cut off by the timeout is discarded as a whole: neither an Esc nor its "[1;5" comes
// out as typed keys, and the later a is a letter of its own, not the missing end.
TEST_F(DecoderTest, UnfinishedSequenceAtTheTimeoutLeaksNothing) {
  Feed("\x1b[1;5", 1000);
  DecoderExpire(decoder, 1000 + DecoderEscTimeoutMicros, keys);
  Feed("a", 1000 + 2 * DecoderEscTimeoutMicros);
  auto got = Keys();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ch, 'a');
}

// 200 parameter pairs make 400 bytes between the introducer and the final X. However much of that
// the decoder can store, it has to keep skipping up to the X and take only the q as a key.
TEST_F(DecoderTest, OverlongSequenceIsSkippedWhole) {
  std::string s = "\x1b[";
  for (int i = 0; i < 200; ++i) s += "1;";
  s += "Xq";
  // The cut after 70 bytes, the introducer and 34 pairs, makes the skipping carry over from one
  // read to the next.
  Feed(s.substr(0, 70));
  Feed(s.substr(70));
  auto got = Keys();
  ASSERT_EQ(got.size(), 1u) << Describe(got);
  EXPECT_EQ(got[0].ch, 'q');
}

// The first byte of a two-byte character gives no key by itself. The second completes ä, code 132
// in CP437.
TEST_F(DecoderTest, UmlautSplitAcrossReads) {
  Feed("\xc3");
  EXPECT_EQ(keys.count, 0);
  Feed("\xa4");
  auto got = Keys();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].ch, 132);
}

// The BIOS buffer held fifteen keys; this queue has to take at least 200 unread ones.
TEST_F(DecoderTest, FastTypistFillsMoreThanFifteenKeys) {
  std::string burst(200, 'k');
  Feed(burst);
  EXPECT_EQ(Keys().size(), 200u);
  // Keys() has just emptied the queue, so the count starts from 0 and the last ten keys find no
  // room.
  Feed(std::string(KeyQueueCapacity + 10, 'k'));
  EXPECT_EQ(keys.count, KeyQueueCapacity) << "a full buffer drops the newest keys";
}

// ---------------------------------------------------------------- mouse

class MouseDecoderTest : public DecoderTest {
 protected:
  // Hands the previous report back in and keeps the answer, as a polling program would. That is
  // how a held button stays down on a poll that finds no new report.
  MouseReport Poll() {
    now = MouseQueueTake(mice, now);
    return now;
  }
  // SetUp does not touch this field, so a test that calls SetUp between cases also has to set it
  // back.
  MouseReport now = {0, 0, false, false};
};

TEST_F(MouseDecoderTest, PositionsBecomePixels) {
  Feed("\x1b[<35;11;4M");  // motion, no button, column 10 row 3 (0-based)
  MouseReport r = Poll();
  // Reports count cells from 1 and a cell is 8 pixels wide and high: (11 - 1) * 8 = 80 and (4 - 1)
  // * 8 = 24.
  EXPECT_EQ(r.x, 80);
  EXPECT_EQ(r.y, 24);
  EXPECT_FALSE(r.left);
}

TEST_F(MouseDecoderTest, PressAndReleaseInOneReadAreSeenByTwoPolls) {
  // The final M means press and the final m release. A program that saw just the latest state
  // would miss this click, so a poll must stop at each button change. Cell 5,6 gives pixels 32,40.
  Feed("\x1b[<0;5;6M\x1b[<0;5;6m");
  MouseReport first = Poll();
  EXPECT_TRUE(first.left);
  EXPECT_EQ(first.x, 32);
  EXPECT_EQ(first.y, 40);
  MouseReport second = Poll();
  EXPECT_FALSE(second.left);
  EXPECT_FALSE(Poll().left);
}

TEST_F(MouseDecoderTest, DragKeepsTheButtonAndTakesMotionUpToTheNextChange) {
  // Button code 32 is motion with the left button held. The first poll returns the press alone, at
  // 0,0; the second merges all three motions and ends at cell 4,2, which is 24,8.
  Feed("\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<32;3;1M\x1b[<32;4;2M");
  MouseReport press = Poll();
  EXPECT_TRUE(press.left);
  EXPECT_EQ(press.x, 0) << "the press keeps the place where it happened";
  MouseReport drag = Poll();
  EXPECT_TRUE(drag.left);
  EXPECT_EQ(drag.x, 24);
  EXPECT_EQ(drag.y, 8);
  // Here motion and release are taken by one poll. The position is that of the release, cell 7,3,
  // so 48,16.
  Feed("\x1b[<32;6;2M\x1b[<0;7;3m");
  MouseReport release = Poll();
  EXPECT_FALSE(release.left);
  EXPECT_EQ(release.x, 48) << "the release comes with the motion before it";
  EXPECT_EQ(release.y, 16);
}

TEST_F(MouseDecoderTest, RightButtonAndHeldState) {
  Feed("\x1b[<2;20;10M");
  EXPECT_TRUE(Poll().right);
  EXPECT_TRUE(Poll().right) << "a held button stays down poll after poll";
  Feed("\x1b[<2;20;10m");
  EXPECT_FALSE(Poll().right);
}

// A release lost on the way (the terminal lost the focus) must not leave
// the program waiting for it: the next key ends the hold where the pointer
// is, and the key comes after that release.
TEST_F(MouseDecoderTest, AKeyTypedWhileAButtonIsHeldEndsTheHold) {
  struct Case {
    const char* name;
    // Each case ends with the pointer on cell 5,6, so one pair of expected pixels, 32,40, serves
    // all of them.
    std::string press;
    std::string key;
  } cases[] = {
      {"left, a letter", "\x1b[<0;5;6M", "a"},
      {"right, Alt-E", "\x1b[<2;5;6M", "\x1b" "e"},
      {"left dragged, then F2", "\x1b[<0;1;1M\x1b[<32;5;6M", "\x1bOQ"},
  };
  for (const Case& c : cases) {
    SetUp();
    now = {0, 0, false, false};
    Feed(c.press);
    MouseReport held = Poll();
    EXPECT_TRUE(held.left || held.right) << c.name;
    while (now.x != 32 && mice.count > 0) Poll();  // to the end of a drag
    Feed(c.key);
    MouseReport after = Poll();
    EXPECT_FALSE(after.left || after.right) << c.name;
    // A key carries no position, so the release made for it has to use the pointer's last place.
    EXPECT_EQ(after.x, 32) << c.name;
    EXPECT_EQ(after.y, 40) << c.name;
    // Ending the hold must not use up the key: it is still queued, once.
    EXPECT_EQ(keys.count, 1) << c.name;
  }
  // Press and key in one read: the press is seen first, then the release.
  SetUp();
  now = {0, 0, false, false};
  Feed("\x1b[<0;5;6Mx");
  EXPECT_TRUE(Poll().left);
  EXPECT_FALSE(Poll().left);
  // A key with no button held leaves the mouse alone.
  Feed("y");
  // The hold has already ended, so the y has nothing to release and must not queue a mouse report.
  EXPECT_EQ(mice.count, 0);
}

// One report has a bad column, the other a bad row. Both are dropped whole: the pointer stays at
// its start, no button goes down, and the rest of the bytes is not typed as keys.
TEST_F(MouseDecoderTest, MalformedReportNeitherMovesNorPresses) {
  Feed("\x1b[<0;-5;5M\x1b[<0;7;-2M");
  MouseReport r = Poll();
  EXPECT_FALSE(r.left);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(keys.count, 0);
}

// Codes 64 and 65 are the wheel. Column 20 would be pixel 152, so x staying 0 shows that even the
// position in the report is left unused.
TEST_F(MouseDecoderTest, WheelIsIgnored) {
  Feed("\x1b[<64;20;10M\x1b[<65;20;10M");
  MouseReport r = Poll();
  EXPECT_FALSE(r.left);
  EXPECT_FALSE(r.right);
  EXPECT_EQ(r.x, 0);
}

TEST_F(MouseDecoderTest, SplitMouseReport) {
  // Cut behind a digit, where the column might still go on: the decoder has to keep the unfinished
  // number for the next read.
  Feed("\x1b[<0;3");
  Feed(";3M");
  EXPECT_TRUE(Poll().left);
  EXPECT_EQ(keys.count, 0);
}

TEST_F(MouseDecoderTest, LegacyReportsToo) {
  // The older form has three bytes after "\x1b[M", each raised by 32. Cells count from 1, so a
  // 0-based column 10 is sent as 33 + 10. Button value 3 stands for release and does not say which
  // button.
  Feed(std::string("\x1b[M") + char(32 + 0) + char(33 + 10) + char(33 + 3));
  MouseReport r = Poll();
  EXPECT_TRUE(r.left);
  EXPECT_EQ(r.x, 80);
  EXPECT_EQ(r.y, 24);
  Feed(std::string("\x1b[M") + char(32 + 3) + char(33 + 10) + char(33 + 3));
  EXPECT_FALSE(Poll().left);
}

// Counts changes from up to down, so a release lost between two clicks would merge them and lower
// the total. The burst holds 240 reports, and 300 polls are enough even if each takes just one.
TEST_F(MouseDecoderTest, ManyClicksInOneBurstAreAllSeen) {
  std::string burst;
  for (int i = 0; i < 60; ++i) burst += "\x1b[<0;1;1M\x1b[<32;2;2M\x1b[<32;3;3M\x1b[<0;3;3m";
  Feed(burst);
  int presses = 0;
  bool wasDown = false;
  for (int i = 0; i < 300; ++i) {
    bool down = Poll().left;
    if (down && !wasDown) ++presses;
    wasDown = down;
  }
  EXPECT_EQ(presses, 60);
}

TEST_F(MouseDecoderTest, BesideTheScreenMotionIsClampedAndPressesAreIgnored) {
  // Column 200 and row 90 lie off the 80 by 25 screen, so the pointer stops at the last cell,
  // 79,24 counted from 0.
  Feed("\x1b[<35;200;90M");
  MouseReport r = Poll();
  EXPECT_EQ(r.x, 79 * 8);
  EXPECT_EQ(r.y, 24 * 8);
  Feed("\x1b[<0;100;10M");
  EXPECT_FALSE(Poll().left) << "a press beside the screen is no click on its edge";
  // The press is inside the screen, the drag and release are outside. If the release were ignored
  // like an outside press, the button would stay down.
  Feed("\x1b[<0;10;10M\x1b[<32;100;10M\x1b[<0;100;10m");
  EXPECT_TRUE(Poll().left);
  EXPECT_FALSE(Poll().left) << "a release beside the screen still releases";
}

TEST_F(MouseDecoderTest, WhileTheScreenIsHiddenButtonsOnlyGoUp) {
  decoder.screenHidden = true;
  // The middle report is a drag, which by itself claims that the left button is down. It has to be
  // held back as well as the two presses.
  Feed("\x1b[<0;11;4M\x1b[<32;12;4M\x1b[<2;11;4M");
  MouseReport r = Poll();
  EXPECT_FALSE(r.left) << "neither a press nor a drag presses";
  EXPECT_FALSE(r.right);
  decoder.screenHidden = false;
  Feed("\x1b[<0;11;4M");
  EXPECT_TRUE(Poll().left);
  decoder.screenHidden = true;
  // The button went down while the screen was visible, so its release has to get through while it
  // is hidden. The position follows too: cell 12,4 gives 88,24.
  Feed("\x1b[<32;12;4M\x1b[<0;12;4m");
  r = Poll();
  EXPECT_FALSE(r.left) << "the button held from before still goes up";
  EXPECT_EQ(r.x, 11 * 8);
  EXPECT_EQ(r.y, 3 * 8);
}

}  // namespace
