#pragma once
#include <cstdint>

namespace door {

// The pseudo-random generator: uniform values in [0, 1), reseeded with a number.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Reseed(double seed) = 0;
  virtual double Next() = 0;
};

// Each reseed is mixed into the running state instead of replacing it, so the same seed twice
// (two rolls in one second) does not repeat values and the clock does not foretell the dice.
class MixingRandom final : public RandomSource {
 public:
  MixingRandom();  // starts from the system's entropy
  explicit MixingRandom(std::uint64_t state) : state_(state) {}
  void Reseed(double seed) override;
  double Next() override;

 private:
  std::uint64_t state_;
};

}  // namespace door
