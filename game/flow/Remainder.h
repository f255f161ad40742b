#pragma once
// The remainder every level and advert rule uses: the truncated remainder of 32-bit integers (its
// sign is that of x), with x mod 0 = x (a remote loop length of 0 must not trap) and x mod -1 = 0
// (INT_MIN % -1 overflows).
namespace game {

constexpr int remainder(int x, int m) {
  if (m == 0) return x;
  if (m == -1) return 0;
  return x % m;
}

}  // namespace game
