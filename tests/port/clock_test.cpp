/*
 * Checks that time read through the free functions comes from whichever clock a scope has
 * installed, that tick differences survive the 32-bit wrap, and that the fake and system clocks
 * give plausible local times.
 */
#include "port/clock.h"

#include <gtest/gtest.h>

#include "testing/fake_clock.h"

namespace port {
namespace {

TEST(Clock, FakeClockReplacesTheSystemClock) {
  ksl_testing::FakeClock fake;
  {
    ScopedClock scope(fake);
    fake.SetTickCount(100);
    EXPECT_EQ(TickCount(), 100u);
    fake.Advance(50);
    EXPECT_EQ(TickCount(), 150u);
  }
  // The scope has ended here, so the system clock must be current again.
  EXPECT_EQ(&CurrentClock(), &SystemClock());
}

TEST(Clock, TickCountWraps) {
  ksl_testing::FakeClock fake;
  ScopedClock scope(fake);
  // 0xFFFFFF00 plus 0x200 passes 2^32 and leaves 0x100; the unsigned difference from the start is
  // still 0x200.
  fake.SetTickCount(0xFFFFFF00u);
  std::uint32_t start = TickCount();
  fake.Advance(0x200);
  EXPECT_EQ(TickCount(), 0x100u);
  EXPECT_EQ(TicksSince(start, TickCount()), 0x200u);
}

TEST(Clock, FakeLocalTimeCrossesMidnight) {
  ksl_testing::FakeClock fake;
  fake.SetLocalTime(2015, 12, 31, 23, 59, 59);
  LocalTime t = fake.Now();
  EXPECT_EQ(t.year, 2015);
  EXPECT_EQ(t.dayOfWeek, 4);  // a Thursday
  fake.Advance(1000);
  t = fake.Now();
  EXPECT_EQ(t.year, 2016);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
}

TEST(Clock, SystemClockIsMonotonicAndPlausible) {
  Clock& c = SystemClock();
  std::uint64_t a = c.Counter();
  std::uint64_t b = c.Counter();
  EXPECT_LE(a, b);
  EXPECT_GE(c.CounterFrequency(), 1000u);
  LocalTime t = c.Now();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
}

}  // namespace
}  // namespace port
