// Checks that the output files of a run agree with each other, whatever
// the input was: the statistics block against the index lines, the count
// lines, the head-count file, the suffix file and the problem file; the
// frequency list's counts against its totals. Each returns "" when all
// holds, or the first disagreement. Shared by the tests and the fuzz
// targets, so it uses nothing but the standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace kelimora::invariants {

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t p = 0;
  for (;;) {
    size_t e = text.find("\r\n", p);
    if (e == std::string::npos) {
      lines.push_back(text.substr(p));
      return lines;
    }
    lines.push_back(text.substr(p, e - p));
    p = e + 2;
  }
}

// The number after "label" and a TAB, or -1 when the line is not that.
inline long long Labelled(const std::string& line, const std::string& label) {
  if (line.compare(0, label.size() + 1, label + "\t") != 0) return -1;
  std::string digits = line.substr(label.size() + 1);
  if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos ||
      (digits.size() > 1 && digits[0] == '0'))
    return -1;
  return std::stoll(digits);
}

struct IndexStats {
  long long total = -1, valid = -1, invalid = -1, sub_entries = -1, heads = -1;
};

// The current edition's four files (problems empty when the file does
// not exist). `with_counts` is the count option of the run.
inline std::string CheckIndexFiles(const std::string& index, const std::string& problems,
                                   bool problems_exist, const std::string& mbs, const std::string& ek,
                                   bool with_counts, IndexStats* stats_out = nullptr) {
  std::vector<std::string> lines = SplitCrLf(index);
  if (lines.size() < 4 + 5 + 1 || !lines.back().empty()) return "the index does not end with a line end";
  lines.pop_back();
  if (lines[0] != "Dizin" || !lines[1].empty() || !lines[3].empty()) return "the index header";
  const size_t at = lines.size() - 5;
  IndexStats s;
  s.total = Labelled(lines[at], "Toplam kelime:");
  s.valid = Labelled(lines[at + 1], "Ge\xE7" "erli kelime:");
  s.invalid = Labelled(lines[at + 2], "Ge\xE7" "ersiz kelime:");
  s.sub_entries = Labelled(lines[at + 3], "Alt madde:");
  s.heads = Labelled(lines[at + 4], "Madde ba\xFE\xFD:");
  if (stats_out != nullptr) *stats_out = s;
  if (s.total < 0 || s.valid < 0 || s.invalid < 0 || s.sub_entries < 0 || s.heads < 0)
    return "the statistics block";
  if (s.valid + s.invalid != s.total) return "valid + invalid != total";

  long long heads = 0, subs = 0, refs = 0, count_sum = 0, suffixed = 0;
  std::vector<long long> counts;
  for (size_t i = 4; i < at; ++i) {
    const std::string& l = lines[i];
    if (l.empty()) continue;
    if (l.rfind("\t[=", 0) == 0) {
      if (l.back() != ']') return "count line " + l;
      counts.push_back(std::stoll(l.substr(3, l.size() - 4)));
      count_sum += counts.back();
    } else if (l[0] == '\t') {
      // TAB, initial, ".", mark and suffix, a blank, the references. The
      // reference is empty when a 119-byte word key left room for the
      // blank only.
      if (l.size() < 4 || l[2] != '.' || l.find(' ') == std::string::npos) return "sub-entry line " + l;
      ++subs;
      if (l[3] != ' ') ++suffixed;
      refs += 1 + std::count(l.begin(), l.end(), ',');
    } else {
      ++heads;
    }
  }
  if (heads != s.heads) return "head lines " + std::to_string(heads) + " != " + std::to_string(s.heads);
  if (subs != s.sub_entries) return "sub-entry lines " + std::to_string(subs) + " != " + std::to_string(s.sub_entries);
  if (refs != s.valid) return "references " + std::to_string(refs) + " != valid " + std::to_string(s.valid);
  if (with_counts) {
    if (count_sum != s.valid) return "count lines add up to " + std::to_string(count_sum);
    if ((long long)counts.size() != s.heads) return "one count line per head entry";
  } else if (!counts.empty()) {
    return "count lines without the count option";
  }

  std::vector<std::string> m = SplitCrLf(mbs);
  if (!m.back().empty()) return "MBS.txt does not end with a line end";
  m.pop_back();
  if ((long long)m.size() != s.heads) return "MBS.txt lines " + std::to_string(m.size());
  long long mbs_sum = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    size_t tab = m[i].rfind('\t');
    if (tab == std::string::npos || tab == 0) return "MBS.txt line " + m[i];
    long long c = std::stoll(m[i].substr(tab + 1));
    if (with_counts && c != counts[i]) return "MBS.txt count differs from the index: " + m[i];
    mbs_sum += c;
  }
  if (mbs_sum != s.valid) return "MBS.txt counts add up to " + std::to_string(mbs_sum);

  long long ek_lines = 0;
  for (size_t p = 0; (p = ek.find("\r\n", p)) != std::string::npos; p += 2) ++ek_lines;
  if (ek_lines != suffixed) return "EK.txt lines " + std::to_string(ek_lines) + " != " + std::to_string(suffixed);
  if (!ek.empty() && ek.rfind("\r\n", 0) != 0) return "EK.txt does not begin with a line end";

  if (problems_exist != (s.invalid > 0)) return "problem file kept or erased wrongly";
  if (problems_exist) {
    std::vector<std::string> p = SplitCrLf(problems);
    if (p.size() < 3 || !p.back().empty()) return "problem file layout";
    p.pop_back();
    if ((long long)p.size() != s.invalid + 2) return "problem file lines " + std::to_string(p.size());
    if (!p[p.size() - 2].empty()) return "problem file: no empty line before the total";
    if (Labelled(p.back(), "Ge\xE7" "ersiz kelime:") != s.invalid) return "problem file total";
  }
  return "";
}

// The earlier edition's frequency list: entry lines, an empty line and
// the two totals, the counts adding up to the first.
inline std::string CheckFrequencyList(const std::string& list, long long* total_out = nullptr) {
  std::vector<std::string> lines = SplitCrLf(list);
  if (lines.size() < 5 || !lines.back().empty()) return "the list does not end with a line end";
  lines.pop_back();
  const long long total = Labelled(lines[lines.size() - 2], "Toplam kelime:");
  const long long entries = Labelled(lines[lines.size() - 1], "Madde ba\xFE\xFD:");
  if (total_out != nullptr) *total_out = total;
  if (total < 1 || entries < 1) return "the totals";
  if (!lines[lines.size() - 3].empty()) return "no empty line before the totals";
  const size_t E = lines.size() - 3;
  if ((long long)E != entries) return "entry lines " + std::to_string(E) + " != " + std::to_string(entries);
  long long sum = 0;
  std::string previous;
  for (size_t i = 0; i < E; ++i) {
    size_t tab = lines[i].rfind('\t');
    if (tab == std::string::npos || tab == 0) return "entry line " + lines[i];
    std::string word = lines[i].substr(0, tab);
    if (i > 0 && word == previous) return "a word listed twice in a row: " + word;
    previous = word;
    sum += std::stoll(lines[i].substr(tab + 1));
  }
  if (sum != total) return "counts add up to " + std::to_string(sum) + ", total " + std::to_string(total);
  return "";
}

}  // namespace kelimora::invariants
