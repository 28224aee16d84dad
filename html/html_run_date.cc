#include "html/html_run_date.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kelimora::html {
namespace {

// The day of SOURCE_DATE_EPOCH when it is a plain number of seconds;
// false when it is unset or malformed (then today's date is used).
bool SourceDate(std::tm& day) {
  const char* value = std::getenv("SOURCE_DATE_EPOCH");
  if (value == nullptr || *value == '\0') return false;
  char* end = nullptr;
  const long long seconds = std::strtoll(value, &end, 10);
  if (*end != '\0' || seconds < 0) return false;
  const std::time_t t = std::time_t(seconds);
  return ::gmtime_r(&t, &day) != nullptr;
}

}  // namespace

void AppendRunDate(std::string& page) {
  std::tm day{};
  if (!SourceDate(day)) {
    const std::time_t now = std::time(nullptr);
    ::localtime_r(&now, &day);
  }
  const int year = day.tm_year + 1900, month = day.tm_mon + 1;
  char shown[160];
  std::snprintf(shown, sizeof shown, "<p class=\"dt\">Tarih: <time datetime=\"%04d-%02d-%02d\">%02d.%02d.%04d</time></p>\n",
                year, month, day.tm_mday, day.tm_mday, month, year);
  page += shown;
}

}  // namespace kelimora::html
