// The sine and cosine the picture generators draw with: a fixed polynomial instead of the platform's libm,
// so that the generated files are the same bytes on every machine (with the build keeping a * b + c as
// two rounded operations: -ffp-contract=off in tools/CMakeLists.txt).
#pragma once

#include <cmath>

namespace tools {

inline constexpr double kPi = 3.14159265358979323846;

// sin(x) from a Taylor polynomial after reduction to [-pi/2, pi/2]; accurate to ~1e-11 there. The only
// operations are +, -, *, / and floor, all exactly rounded.
inline double sine(double x) {
  const double two_pi = 2.0 * kPi;
  x -= two_pi * std::floor(x / two_pi + 0.5);
  if (x > kPi / 2) {
    x = kPi - x;
  } else if (x < -kPi / 2) {
    x = -kPi - x;
  }
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int k = 1; k <= 8; ++k) {
    term *= -x2 / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

inline double cosine(double x) {
  return sine(x + kPi / 2);
}

}  // namespace tools
