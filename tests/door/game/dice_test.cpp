/*
 * Checks door::RollDice first against the harness's fake random source, which records every reseed
 * and hands out scripted values, then against the real MixingRandom with the clock held still. The
 * fake pins down the reseed value and the face formula. The MixingRandom tests show that dice stay
 * uniform and don't repeat even when every roll reseeds with the same second, because Reseed does
 * not restart the sequence.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "door/framework/random_source.hpp"
#include "door/game/dice.hpp"
#include "support/door_harness.hpp"

namespace {

using fakes::DoorHarness;

// The seed is minutes times 100 plus seconds: 12:07:09 gives 709, and hours are dropped, so
// 13:07:09 gives 709 too. The 0.75 added to the clock never reaches the seed. Two rolls must
// record exactly two seeds, so there is one reseed per roll, not one per die.
TEST(RollDiceTest, SeedsFromMinutesAndSecondsBeforeEveryRoll) {
  const struct {
    int hours, minutes, seconds;
    double seed;
  } cases[] = {{12, 7, 9, 709}, {13, 7, 9, 709}, {0, 0, 0, 0}, {23, 59, 59, 5959}, {9, 10, 0, 1000}};
  for (const auto& c : cases) {
    DoorHarness h;
    h.clock.now = c.hours * 3600 + c.minutes * 60 + c.seconds + 0.75;
    door::RollDice(h.door);
    door::RollDice(h.door);
    ASSERT_EQ(h.random.seeds.size(), 2u);
    EXPECT_EQ(h.random.seeds[0], c.seed);
    EXPECT_EQ(h.random.seeds[1], c.seed);
  }
}

TEST(RollDiceTest, FaceIsTheWholePartOfSixRPlusOne) {
  const struct {
    double r;
    int face;
  } cases[] = {{0.0, 1}, {0.1666, 1}, {1.0 / 6.0, 2}, {0.5, 4}, {0.8333, 5}, {5.0 / 6.0, 6}, {0.9999999999, 6}};
  for (const auto& c : cases) {
    DoorHarness h;
    h.random.values = {c.r, 0.0};
    door::RollDice(h.door);
    EXPECT_EQ(h.door.game.Die1, c.face) << c.r;
    EXPECT_EQ(h.door.game.Die2, 1);
  }
}

// A door whose dice come from the real generator, with the clock standing still.
struct MixedDoor {
  DoorHarness h;
  // The real generator replaces the harness fake in the platform the Door is built from, so rolls
  // here mix values instead of replaying a script.
  door::MixingRandom random{0x5EEDF00DULL};
  door::Door door{door::DoorPlatform{h.screen, h.renderer, h.keyboard, h.clock, h.waiter, h.hangup, random}};
};

TEST(RollDiceTest, DiceStayUniformWhenEveryRollHasTheSameSeed) {
  MixedDoor d;
  d.h.clock.now = 12 * 3600 + 7 * 60 + 9;
  constexpr int kRolls = 36000;
  std::array<int, 7> faces{};
  std::array<int, 13> totals{};
  for (int i = 0; i < kRolls; ++i) {
    door::RollDice(d.door);
    ASSERT_GE(d.door.game.Die1, 1);
    ASSERT_LE(d.door.game.Die1, 6);
    ASSERT_GE(d.door.game.Die2, 1);
    ASSERT_LE(d.door.game.Die2, 6);
    ++faces[static_cast<std::size_t>(d.door.game.Die1)];
    ++faces[static_cast<std::size_t>(d.door.game.Die2)];
    ++totals[static_cast<std::size_t>(d.door.game.Die1 + d.door.game.Die2)];
  }
  double faceChi = 0;
  for (int face = 1; face <= 6; ++face) {
    // Each roll adds two faces, so each face expects 2 × 36000 / 6 = 12000 hits.
    const double expected = 2.0 * kRolls / 6;
    const double diff = faces[static_cast<std::size_t>(face)] - expected;
    faceChi += diff * diff / expected;
  }
  double totalChi = 0;
  for (int total = 2; total <= 12; ++total) {
    // These are the ways two dice make a total: 7 has 6 − 0 = 6 and 2 has 6 − 5 = 1, so total 7
    // expects 36000 × 6 / 36 = 6000.
    const double ways = 6 - std::abs(total - 7);
    const double expected = kRolls * ways / 36;
    const double diff = totals[static_cast<std::size_t>(total)] - expected;
    totalChi += diff * diff / expected;
  }
  // 5 and 10 degrees of freedom; these bounds are passed by chance far less than once in 10^4.
  EXPECT_LT(faceChi, 30.0);
  EXPECT_LT(totalChi, 40.0);
}

TEST(RollDiceTest, RollsInTheSameSecondDoNotRepeat) {
  MixedDoor d;
  constexpr int kRolls = 3600;
  int repeats = 0;
  // Starting at 0, which no die shows, keeps the first roll from counting as a repeat.
  int previous1 = 0;
  int previous2 = 0;
  for (int i = 0; i < kRolls; ++i) {
    door::RollDice(d.door);
    repeats += d.door.game.Die1 == previous1 && d.door.game.Die2 == previous2;
    previous1 = d.door.game.Die1;
    previous2 = d.door.game.Die2;
  }
  // One pair in 36 repeats its predecessor by chance: about 100 here.
  EXPECT_LT(repeats, 200);
}

// Reseeding with 709 a second time does not restart the sequence, so the state left by the first
// Next takes part in the second value.
TEST(MixingRandomTest, SameSeedTwiceGivesNewValues) {
  door::MixingRandom random(42);
  random.Reseed(709);
  const double first = random.Next();
  random.Reseed(709);
  EXPECT_NE(random.Next(), first);
}

TEST(MixingRandomTest, TheSeedTakesPart) {
  door::MixingRandom a(42);
  door::MixingRandom b(42);
  a.Reseed(709);
  b.Reseed(710);
  EXPECT_NE(a.Next(), b.Next());
}

// Each decile of [0, 1) expects 1000 of the 10000 draws. r × 10 stays below 10 because r is
// checked to be under 1 before it is used as an index.
TEST(MixingRandomTest, ValuesFillTheUnitInterval) {
  door::MixingRandom random(7);
  std::array<int, 10> deciles{};
  for (int i = 0; i < 10000; ++i) {
    const double r = random.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++deciles[static_cast<std::size_t>(r * 10)];
  }
  for (int count : deciles) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
}

}  // namespace
