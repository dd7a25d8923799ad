#pragma once
// Display scaling arithmetic. Every layout number of the program is a pixel at 96 DPI
// (a "design pixel"); on a screen of another DPI it becomes ToPx(v, dpi). What is read back
// from the screen becomes design pixels again with ToDesign.
namespace lk {

inline constexpr int kDesignDpi = 96;

namespace scale_detail {
// a * b / c rounded to the nearest integer, halves away from zero (as MulDiv does).
constexpr int MulDivRound(int a, int b, int c) {
  long long n = (long long)a * b;
  long long half = c / 2;
  return (int)(n >= 0 ? (n + half) / c : -((-n + half) / c));
}
}  // namespace scale_detail

// The one scaling function: design pixels to device pixels at dpi.
constexpr int ToPx(int design, int dpi) {
  return dpi == kDesignDpi || dpi <= 0 ? design : scale_detail::MulDivRound(design, dpi, kDesignDpi);
}
// Device pixels at dpi back to design pixels; ToDesign(ToPx(v, d), d) == v for every d >= 96.
constexpr int ToDesign(int px, int dpi) {
  return dpi == kDesignDpi || dpi <= 0 ? px : scale_detail::MulDivRound(px, kDesignDpi, dpi);
}

}  // namespace lk
