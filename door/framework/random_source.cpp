/*
 * Implements MixingRandom on a SplitMix step that advances a 64-bit state and scrambles it.
 */
#include "door/framework/random_source.hpp"

#include <bit>
#include <random>

namespace door {
namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

MixingRandom::MixingRandom() {
  std::random_device device;
  state_ = (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

void MixingRandom::Reseed(double seed) {
  // The seed's bit pattern is XORed in and scrambled, so the earlier state still counts.
  std::uint64_t mixed = state_ ^ std::bit_cast<std::uint64_t>(seed);
  state_ = SplitMix(mixed);
}

double MixingRandom::Next() {
  // The top 53 bits scaled by 2^-53 give a value in [0, 1).
  return static_cast<double>(SplitMix(state_) >> 11) * 0x1.0p-53;
}

}  // namespace door
