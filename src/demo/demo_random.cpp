/*
 * Implements the header's generator: the constructor spreads one seed over four state words with
 * splitmix, next() steps the xoshiro256** state, and every other draw is built on next(). fork()
 * mixes the stored seed with a salt rather than the current state, so it gives the same stream
 * however much was drawn before.
 */
#include "demo/demo_random.h"

namespace bedrivo::demo {

namespace {

quint64 splitmix(quint64& x) {
  quint64 z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

quint64 rotl(quint64 x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

DemoRandom::DemoRandom(quint64 seed) : seed_(seed) {
  quint64 x = seed;
  for (quint64& s : s_) s = splitmix(x);
}

quint64 DemoRandom::next() {
  const quint64 result = rotl(s_[1] * 5, 7) * 9;
  const quint64 t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int DemoRandom::below(int n) {
  if (n <= 1) return 0;
  // Multiply-shift keeps the bias far below anything the data could show.
  return static_cast<int>(((next() >> 32) * static_cast<quint64>(n)) >> 32);
}

// next() >> 11 leaves 53 bits, and dividing by 2^53 maps them into [0, 1).
double DemoRandom::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

int DemoRandom::weighted(std::initializer_list<int> weights) {
  int total = 0;
  for (int w : weights) total += w;
  int r = below(total);
  int i = 0;
  for (int w : weights) {
    if (r < w) return i;
    r -= w;
    ++i;
  }
  // Reached when every weight is zero: r stays 0 and no weight is above it, so the last index is
  // returned.
  return i - 1;
}

int DemoRandom::skewedBelow(int n) {
  const double u = unit();
  const int i = static_cast<int>(u * u * n);
  return i < n ? i : n - 1;
}

DemoRandom DemoRandom::fork(quint64 salt) const {
  quint64 x = seed_ ^ (salt * 0xD1B54A32D192ED03ULL);
  return DemoRandom(splitmix(x));
}

}  // namespace bedrivo::demo
