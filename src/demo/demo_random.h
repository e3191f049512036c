#pragma once
#include <QtGlobal>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace bedrivo::demo {

// The demo data's own random numbers: xoshiro256** seeded through splitmix64, with
// integer arithmetic only, so that a seed gives the same data on every machine and
// compiler (the standard library's distributions are not portable).
class DemoRandom {
 public:
  explicit DemoRandom(quint64 seed);

  quint64 next();
  // 0 <= result < n (n > 0).
  int below(int n);
  // lo <= result <= hi.
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  // 0 <= result < 1.
  double unit();
  bool chance(double p) { return unit() < p; }
  // An index chosen with the given relative weights.
  int weighted(std::initializer_list<int> weights);
  // Skewed towards small values: a few items are chosen often, most rarely.
  int skewedBelow(int n);

  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(static_cast<int>(items.size()))];
  }

  // An independent stream for one register, so that changing how many rows one
  // register draws does not shift every register after it.
  DemoRandom fork(quint64 salt) const;

 private:
  quint64 s_[4];
  quint64 seed_;
};

}  // namespace bedrivo::demo
