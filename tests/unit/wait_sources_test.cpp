// The descriptors every wait watches besides the terminal: a ready one is
// served within the wait, a pending one without new bytes, and a serve may
// change the rows it is called from.
#include "platform/wait_sources.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "platform/clock.h"

namespace {
struct Pipe {
  int ends[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe2(ends, O_NONBLOCK), 0); }
  ~Pipe() {
    PlatUnwatchFd(ends[0]);
    close(ends[0]);
    close(ends[1]);
  }
  void Put() const { ASSERT_EQ(write(ends[1], "x", 1), 1); }
};

std::vector<int> servedFds;
bool wakeAnswer = false;

// Takes the byte that made the descriptor ready, so it is not served again.
bool Drain(int fd) {
  char c;
  if (read(fd, &c, 1) != 1) c = 0;
  servedFds.push_back(fd);
  return wakeAnswer;
}

int unwatchOther = -1;
bool DrainAndUnwatchOther(int fd) {
  Drain(fd);
  PlatUnwatchFd(unwatchOther);
  return false;
}

class WaitSources : public ::testing::Test {
 protected:
  void SetUp() override {
    servedFds.clear();
    wakeAnswer = false;
  }
};

TEST_F(WaitSources, OnlyTheReadyDescriptorIsServed) {
  Pipe a, b;
  ASSERT_TRUE(PlatWatchFd(a.ends[0], Drain));
  ASSERT_TRUE(PlatWatchFd(b.ends[0], Drain));
  EXPECT_FALSE(PlatWaitSourcesLook());
  EXPECT_TRUE(servedFds.empty());
  b.Put();
  PlatWaitSourcesLook();
  EXPECT_EQ(servedFds, std::vector<int>{b.ends[0]});
}

TEST_F(WaitSources, TheServeSaysWhetherTheWaitEnds) {
  Pipe a;
  ASSERT_TRUE(PlatWatchFd(a.ends[0], Drain));
  for (bool wake : {false, true}) {
    wakeAnswer = wake;
    a.Put();
    EXPECT_EQ(PlatWaitSourcesLook(), wake);
  }
}

TEST_F(WaitSources, APendingRowIsServedWithoutNewBytes) {
  Pipe a;
  ASSERT_TRUE(PlatWatchFd(a.ends[0], Drain));
  PlatWaitSourcePending(a.ends[0], true);
  EXPECT_TRUE(PlatWaitSourcesPending());
  PlatWaitSourcesLook();
  PlatWaitSourcePending(a.ends[0], false);
  PlatWaitSourcesLook();
  EXPECT_EQ(servedFds, std::vector<int>{a.ends[0]});
}

TEST_F(WaitSources, AServeMayTakeAnotherRowAway) {
  Pipe a, b;
  unwatchOther = b.ends[0];
  ASSERT_TRUE(PlatWatchFd(a.ends[0], DrainAndUnwatchOther));
  ASSERT_TRUE(PlatWatchFd(b.ends[0], Drain));
  a.Put();
  b.Put();
  PlatWaitSourcesLook();
  // Whichever came first, b's row is gone once a was served.
  EXPECT_FALSE(servedFds.empty());
  EXPECT_EQ(servedFds.back(), a.ends[0]);
  servedFds.clear();
  PlatWaitSourcesLook();
  EXPECT_TRUE(servedFds.empty());
}

TEST_F(WaitSources, TheRowsAreBounded) {
  std::vector<Pipe> pipes(PlatWaitSourceMost + 1);
  for (int i = 0; i < PlatWaitSourceMost; ++i) EXPECT_TRUE(PlatWatchFd(pipes[i].ends[0], Drain));
  EXPECT_FALSE(PlatWatchFd(pipes[PlatWaitSourceMost].ends[0], Drain));
  // Watching a descriptor again takes no second row.
  EXPECT_TRUE(PlatWatchFd(pipes[0].ends[0], Drain));
}

TEST_F(WaitSources, TheTimedWaitServesWhatComesAndEndsAtItsDeadline) {
  Pipe a;
  ASSERT_TRUE(PlatWatchFd(a.ends[0], Drain));
  a.Put();
  uint64_t until = PlatMonotonicMicros() + 20000;
  PlatWaitSourcesUntil(until);
  EXPECT_GE(PlatMonotonicMicros(), until);
  EXPECT_EQ(servedFds, std::vector<int>{a.ends[0]});
}
}  // namespace
