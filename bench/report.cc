/*
 * Turns figures into fixed-width text: negative figures mean missing and print as "-", ratios need
 * both sides positive, counts get thousands commas, and targets get a PASS, MISS or ---- verdict.
 */
#include "bench/report.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace kelimora::bench {

std::string Fixed(double x, int decimals, int width) {
  char b[64];
  // Fixed(1.23456, 3, 6) gives " 1.235"; Fixed(-1, 3, 6) gives "     -".
  if (x < 0) {
    std::snprintf(b, sizeof b, "%*s", width, "-");
  } else {
    std::snprintf(b, sizeof b, "%*.*f", width, decimals, x);
  }
  return b;
}

std::string Rate(double amount, double seconds, int width) {
  // Zero or negative seconds print as "-".
  return Fixed(seconds > 0 ? amount / seconds : -1, 1, width);
}

std::string Ratio(double a, double b) {
  return Fixed(a > 0 && b > 0 ? a / b : -1, 2, 6);
}

std::string Count(long long n) {
  const std::string digits = std::to_string(n);
  std::string s;
  for (size_t k = 0; k < digits.size(); ++k) {
    // No comma after a leading minus: -123 stays "-123", and -1234567 becomes "-1,234,567".
    if (k > 0 && digits[k - 1] != '-' && (digits.size() - k) % 3 == 0) s += ',';
    s += digits[k];
  }
  return s;
}

std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  double a = -1, b = -1, c = -1;
  f >> a >> b >> c;
  char s[64];
  std::snprintf(s, sizeof s, "%.2f %.2f %.2f", a, b, c);
  return s;
}

void PrintMachine() {
  std::string cpu = "unknown";
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::string thp = "unknown";
  std::ifstream t("/sys/kernel/mm/transparent_hugepage/enabled");
  std::getline(t, thp);
  std::printf("machine: %ld cpus, %s; transparent huge pages: %s\n", sysconf(_SC_NPROCESSORS_ONLN),
              cpu.c_str(), thp.c_str());
  std::printf("load average at the start: %s\n", LoadAverage().c_str());
}

void PrintTarget(const Target& t) {
  // Equal to the limit passes, so a measured 0 against a limit of 0 is PASS.
  const char* verdict = t.measured < 0 ? "----" : t.measured <= t.limit ? "PASS" : "MISS";
  std::printf("  [%s] %-58s %s\n", verdict, t.what.c_str(), t.detail.c_str());
}

std::string RatioDetail(double a, double b, const char* an, const char* bn) {
  char s[160];
  std::snprintf(s, sizeof s, "%s %.3f s / %s %.3f s = %.2f", an, a, bn, b, RatioOf(a, b));
  return s;
}

// Negative when either side is zero or negative, so a missing figure never yields a ratio.
double RatioOf(double a, double b) { return a > 0 && b > 0 ? a / b : -1.0; }

}  // namespace kelimora::bench
