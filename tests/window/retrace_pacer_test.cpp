// The retrace grid with a fake clock: exact times without drift, late calls that skip to the
// next retrace of the grid, and one sleep per wait.
#include "frontends/window/retrace_pacer.h"

#include <gtest/gtest.h>

#include "tests/window/fake_clock.h"

namespace {

constexpr Nanoseconds kSecond = 1'000'000'000;
// One retrace period, rounded down: 1e12 / 70086 ns.
constexpr Nanoseconds kPeriod = 14'268'184;

TEST(RetracePacer, RetraceKBeginsAtStartPlusKOver70086HzWithoutDrift) {
  FakeClock clock;
  Nanoseconds start = clock.now;
  RetracePacer pacer(clock);
  struct Case {
    uint64_t k;
    Nanoseconds offset;
  };
  for (Case c : {Case{0, 0}, Case{1, kPeriod}, Case{2, 28'536'369}, Case{11, 156'950'032},
                 Case{70086, 1000 * kSecond},                   // exactly 1000 s
                 Case{70086ull * 3600, 3600 * 1000 * kSecond},  // 1000 hours
                 Case{70086ull * 3600 + 1, 3600 * 1000 * kSecond + kPeriod}}) {
    EXPECT_EQ(pacer.RetraceTime(c.k) - start, c.offset) << "retrace " << c.k;
  }
}

TEST(RetracePacer, WaitsInARowFollowTheGridAndLandOnItAfter1000Seconds) {
  FakeClock clock;
  Nanoseconds start = clock.now;
  RetracePacer pacer(clock);
  for (uint64_t k = 1; k <= 70086; ++k) {
    ASSERT_EQ(pacer.WaitRetrace(), k);
    ASSERT_EQ(clock.now, pacer.RetraceTime(k));
  }
  EXPECT_EQ(clock.now - start, 1000 * kSecond);
}

TEST(RetracePacer, ALateCallReturnsAtTheNextRetraceOfTheGridAndNeverBursts) {
  struct Case {
    const char* what;
    uint64_t retrace;  // the call comes this long after this retrace began
    Nanoseconds after;
    uint64_t expected;
  };
  const Case cases[] = {
      {"at once", 10, 0, 11},
      {"1 ns late", 10, 1, 11},
      {"just before retrace 11", 11, -1, 11},
      {"exactly as retrace 11 begins", 11, 0, 12},
      {"two and a half periods late", 12, kPeriod / 2, 13},
      {"a thousand periods late", 1010, kPeriod / 2, 1011},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    RetracePacer pacer(clock);
    for (int i = 0; i < 10; ++i) pacer.WaitRetrace();
    clock.now = pacer.RetraceTime(c.retrace) + c.after;
    clock.sleeps.clear();
    EXPECT_EQ(pacer.WaitRetrace(), c.expected) << c.what;
    EXPECT_EQ(clock.sleeps, std::vector<Nanoseconds>{pacer.RetraceTime(c.expected)}) << c.what;
    // The missed retraces are gone: the next call waits a whole period.
    EXPECT_EQ(pacer.WaitRetrace(), c.expected + 1) << c.what;
  }
}

TEST(RetracePacer, ACallAtTheExactMomentOfARetraceWaitsForTheNextOne) {
  FakeClock clock;
  RetracePacer pacer(clock);
  clock.now = pacer.RetraceTime(5);
  EXPECT_EQ(pacer.FirstRetraceAfter(clock.now), 6u);
  EXPECT_EQ(pacer.FirstRetraceAfter(clock.now - 1), 5u);
  EXPECT_EQ(pacer.WaitRetrace(), 6u);
}

TEST(RetracePacer, EachWaitReadsTheClockOnceAndSleepsOnceToItsDeadline) {
  FakeClock clock;
  RetracePacer pacer(clock);
  for (int i = 1; i <= 100; ++i) {
    clock.now += (i % 7) * kPeriod / 3;  // some work between the waits, now and then too long
    int readsBefore = clock.nowCalls;
    size_t sleepsBefore = clock.sleeps.size();
    uint64_t k = pacer.WaitRetrace();
    EXPECT_EQ(clock.nowCalls - readsBefore, 1);
    ASSERT_EQ(clock.sleeps.size(), sleepsBefore + 1);
    EXPECT_EQ(clock.sleeps.back(), pacer.RetraceTime(k));
  }
}

TEST(SteadyClock, SleepsUntilTheDeadlineAndNotLess) {
  SteadyClock clock;
  Nanoseconds deadline = clock.Now() + 3'000'000;
  clock.SleepUntil(deadline);
  EXPECT_GE(clock.Now(), deadline);
}

}  // namespace
