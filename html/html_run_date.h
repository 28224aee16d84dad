// The date of the run, as the first page of the HTML index shows it under
// the title (and so on the printed first page): today's date where the
// program runs, or, when the environment sets SOURCE_DATE_EPOCH (seconds
// since 1970), that day in UTC: the convention of reproducible builds,
// which lets a test or an archive make the same pages on any day.
#pragma once

#include <string>

namespace kelimora::html {

// "<p class=\"dt\">Tarih: <time datetime=\"2026-12-13\">13.12.2026</time></p>\n"
void AppendRunDate(std::string& page);

}  // namespace kelimora::html
