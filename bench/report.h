// Printing the benchmark's figures: numbers in columns, the machine, and
// the targets with their verdicts.
#pragma once

#include <string>

namespace kelimora::bench {

constexpr double kMiB = 1024.0 * 1024.0;

// The memory a run of this many records may take at its peak: one slot of
// the list (121 bytes) for each, and 64 MiB beside them.
inline double MemoryLimit(long long records) { return double(121 * records + 64LL * 1024 * 1024); }

// x with `decimals` decimals, right-aligned in `width`; "-" for a figure
// that is missing (negative).
std::string Fixed(double x, int decimals, int width);
// amount / seconds, as Fixed with one decimal.
std::string Rate(double amount, double seconds, int width);
// a / b in 6 columns, two decimals.
std::string Ratio(double a, double b);
// 5000000 as 5,000,000.
std::string Count(long long n);
std::string LoadAverage();
void PrintMachine();

struct Target {
  std::string what;
  double measured, limit;  // ratio or bytes: measured <= limit passes; negative: not measured
  std::string detail;
};
void PrintTarget(const Target& t);

// "what a s / what b s = ratio" for a target's detail.
std::string RatioDetail(double a, double b, const char* an, const char* bn);
double RatioOf(double a, double b);

}  // namespace kelimora::bench
