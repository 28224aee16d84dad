// Plain, slow transcriptions of the rules the fuzz targets check the
// programs against: the codec row by row with the tables written out
// again, the reading loops byte by byte, and the writers line by line.
// They work on std::string and share no code with the programs, so a
// fault in a fast path or a shared table shows up as a difference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelimora::reference {

struct Row {
  char letter;
  std::string_view substitute;
};

// The current edition: twelve rows, 5-byte substitutes.
inline const std::vector<Row>& CurrentRows() {
  static const std::vector<Row> rows = {
      {'+', "@yyyy"},   {'-', "@zzzz"},   {'\xE7', "czzzz"}, {'D', "dzzzz"},
      {'\xE9', "ezzzz"}, {'\xF0', "gzzzz"}, {'\xFD', "hzzzz"}, {'\xF1', "nzzz1"},
      {'N', "nzzz2"},   {'\xF6', "ozzzz"}, {'\xFE', "szzzz"}, {'\xFC', "uzzzz"},
  };
  return rows;
}

// The earlier edition: ten rows, 4-byte substitutes, no D and N.
inline const std::vector<Row>& EarlierRows() {
  static const std::vector<Row> rows = {
      {'+', "@yyy"},   {'-', "@zzz"},   {'\xE7', "czzz"}, {'\xE9', "ezzz"}, {'\xF0', "gzzz"},
      {'\xFD', "hzzz"}, {'\xF1', "nzzz"}, {'\xF6', "ozzz"}, {'\xFE', "szzz"}, {'\xFC', "uzzz"},
  };
  return rows;
}

// AYAR1: trailing dots go; then, row by row, the leftmost letter is
// replaced again and again, the value cut to 255 bytes after each step.
inline std::string Encode(std::string t, const std::vector<Row>& rows) {
  while (!t.empty() && t.back() == '.') t.pop_back();
  for (const Row& r : rows) {
    for (;;) {
      size_t f = t.find(r.letter);
      if (f == std::string::npos) break;
      t = t.substr(0, f) + std::string(r.substitute) + t.substr(f + 1);
      if (t.size() > 255) t.resize(255);
    }
  }
  return t;
}

// AYAR2: row by row, the leftmost substitute becomes its letter.
inline std::string Decode(std::string t, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    for (;;) {
      size_t f = t.find(r.substitute);
      if (f == std::string::npos) break;
      t = t.substr(0, f) + r.letter + t.substr(f + r.substitute.size());
    }
  }
  return t;
}

// Whether some substitute stands in the text as it is.
inline bool SpellsOutASubstitute(std::string_view t, const std::vector<Row>& rows) {
  for (const Row& r : rows)
    if (t.find(r.substitute) != std::string_view::npos) return true;
  return false;
}

// AYAR3: leading zeros go, never the last byte.
inline std::string DropLeadingZeros(std::string t) {
  while (t.size() > 1 && t[0] == '0') t.erase(0, 1);
  return t;
}

// AYAR4: the folding of one byte of the current edition.
inline uint8_t Fold(uint8_t c) {
  const std::string_view R = "ABCEFGHJKLMOPQRSTUVWXYZ";
  if (R.find(char(c)) != std::string_view::npos) c = uint8_t(c + 32);
  const std::pair<uint8_t, uint8_t> G[] = {
      {'I', 253}, {221, 'i'}, {206, 'i'}, {194, 'a'}, {219, 'u'}, {199, 231},
      {201, 233}, {208, 240}, {209, 241}, {214, 246}, {222, 254}, {220, 252},
  };
  for (auto [from, to] : G)
    if (c == from) c = to;
  return c;
}

// The text as the reading loops see it: it ends at the first byte 26.
inline std::string_view Text(std::string_view data) {
  return data.substr(0, data.find('\x1A'));
}

// The column of a line's progress cell: MEVCUT x 50 div the file size,
// capped at 48, from column 16.
inline int CellColumn(long long MEVCUT, long long size) {
  long long M = size > 0 ? MEVCUT * 50 / size : 0;
  return 16 + int(M > 48 ? 48 : M);
}

// The current edition's reading loop, byte by byte, for a list of
// `capacity` slots: the records in reading order, and the column of each
// line's progress cell when `cells` is given.
inline std::vector<std::string> ReadCurrent(std::string_view data, size_t capacity,
                                            std::vector<int>* cells = nullptr) {
  const std::string D =
      std::string(".-+()/1234567890abcdDefghijklmnNopqrstuvwxyz\t \xE2\xEE\xFB\xE7\xE9") +
      "\xF0\xFD\xF1\xF6\xFE\xFC";
  std::vector<std::string> B;
  std::string_view text = Text(data);
  size_t p = 0;
  long long MEVCUT = 0;
  auto store = [&](const std::string& A, const std::string& C) {
    if (A.empty() || B.size() >= capacity) return;
    std::string record = A + " " + C;
    if (record.size() > 255) record.resize(255);
    if (record.size() > 120) record.resize(120);
    B.push_back(record);
  };
  while (p < text.size()) {
    if (B.size() == capacity) break;
    std::string C, ARACI;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') {
      uint8_t Q = uint8_t(text[p++]);
      ++MEVCUT;
      if (Q == 9) Q = 32;
      if (Q == 226) Q = 'a';
      if (Q == 238) Q = 'i';
      if (Q == 251) Q = 'u';
      if (Q == 32 && ARACI.empty()) continue;
      Q = Fold(Q);
      if (D.find(char(Q)) == std::string::npos) continue;
      if (Q == 32) {
        ARACI = Encode(ARACI, CurrentRows());
        if (C.empty()) {
          if (!ARACI.empty()) C = ARACI;
        } else {
          store(ARACI, C);
        }
        ARACI.clear();
      } else if (ARACI.size() < 255) {
        ARACI += char(Q);
      }
    }
    if (p < text.size()) {  // the line end: LF, CR, or CR LF
      if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n') ++p;
      ++p;
    }
    ++MEVCUT;
    if (!C.empty() && !ARACI.empty()) store(Encode(ARACI, CurrentRows()), C);
    if (cells != nullptr) cells->push_back(CellColumn(MEVCUT, (long long)data.size()));
  }
  return B;
}

// The earlier edition's reading loop: bytes outside D are dropped before
// folding; every token is a word.
inline std::vector<std::string> ReadEarlier(std::string_view data, size_t capacity,
                                            std::vector<int>* cells = nullptr) {
  const std::string G = "I\xC2\xC7\xD0\xDD\xCE\xD1\xD6\xDE\xDB\xDC\xC9\xE2\xEE\xFB";
  const std::string R = "ABCDEFGHJKLMNOPQRSTUVWXYZ";
  const std::string D = "+-1234567890abcdefghijklmnopqrstuvwxyz\t \xE7\xE9\xF0\xFD\xF1\xF6\xFE\xFC" + G + R;
  const std::pair<uint8_t, uint8_t> fold[] = {
      {226, 'a'}, {194, 'a'}, {238, 'i'}, {206, 'i'}, {221, 'i'}, {251, 'u'}, {219, 'u'}, {199, 231},
      {201, 233}, {208, 240}, {'I', 253}, {209, 241}, {214, 246}, {222, 254}, {220, 252},
  };
  std::vector<std::string> B;
  std::string_view text = Text(data);
  size_t p = 0;
  long long MEVCUT = 0;
  auto store = [&](const std::string& word) {
    std::string key = Encode(word, EarlierRows());
    if (B.size() < capacity) B.push_back(key.substr(0, 120));
  };
  while (p < text.size()) {
    if (B.size() == capacity) break;
    std::string ARACI;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') {
      uint8_t Q = uint8_t(text[p++]);
      ++MEVCUT;
      if (D.find(char(Q)) == std::string::npos) continue;
      if (Q == 9) Q = 32;
      for (auto [from, to] : fold)
        if (Q == from) {
          Q = to;
          break;
        }
      if (R.find(char(Q)) != std::string::npos) Q = uint8_t(Q + 32);
      if (Q == 32 && ARACI.empty()) continue;
      if (Q == 32) {
        store(ARACI);
        ARACI.clear();
      } else if (ARACI.size() < 255) {
        ARACI += char(Q);
      }
    }
    if (p < text.size()) {
      if (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n') ++p;
      ++p;
    }
    ++MEVCUT;
    if (!ARACI.empty()) store(ARACI);
    if (cells != nullptr) cells->push_back(CellColumn(MEVCUT, (long long)data.size()));
  }
  return B;
}

inline const std::string kCrLf = "\r\n";

// The four files of the current edition's writer, for sorted records.
struct IndexFiles {
  std::string index, problems, mbs, ek;
  long long invalid = 0;
};

inline IndexFiles WriteIndex(const std::vector<std::string>& sorted, int SAYIM) {
  IndexFiles out;
  std::string& idx = out.index;
  idx = "Dizin" + kCrLf + kCrLf +
        "S\xFDra: a b c \xE7 d D e \xE9 f g \xF0 h \xFD i j k l m n \xF1 N o \xF6 p q r s \xFE t u \xFC v w x y z" +
        kCrLf + kCrLf;
  std::string K, R;
  long long SAYI = 0, PT = 0, IST1 = 0, IST2 = 0;
  auto count_line = [&] { idx += "\t[=" + std::to_string(SAYI) + "]" + kCrLf; };
  for (const std::string& key : sorted) {
    std::string record = Decode(key, CurrentRows());
    size_t blank = record.find(' ');
    // A word key that filled the slot left no blank and no reference.
    if (blank == std::string::npos) {
      ++PT;
      out.problems += record + kCrLf;
      continue;
    }
    std::string word = record.substr(0, blank);
    std::string C = DropLeadingZeros(record.substr(blank + 1));
    size_t F = word.find('.'), T = word.find('-');
    if ((F != std::string::npos && T != std::string::npos) || word[0] == '.' || word[0] == '-') {
      ++PT;
      out.problems += record + kCrLf;
      continue;
    }
    std::string head = word, suffix, mark;
    if (F != std::string::npos) {
      head = word.substr(0, F);
      suffix = word.substr(F + 1);
      if (!suffix.empty()) mark = "+";
    } else if (T != std::string::npos) {
      head = word.substr(0, T + 1);
      suffix = word.substr(T + 1);
      if (!suffix.empty()) mark = "-";
    }
    std::string sub_entry = "\t" + head.substr(0, 1) + "." + mark + suffix + " " + C;
    std::string suffix_line = kCrLf + mark + suffix + " " + head;
    if (head == K && suffix == R) {
      idx += ", " + C;
      ++SAYI;
    } else if (head == K) {
      idx += kCrLf + sub_entry;
      out.ek += suffix_line;
      R = suffix;
      ++IST1;
      ++SAYI;
    } else {
      if (SAYI > 0) out.mbs += K + "\t" + std::to_string(SAYI) + kCrLf;
      if (SAYIM == 1) {
        if (SAYI > 0) {
          idx += kCrLf;
          count_line();
        }
      } else {
        idx += kCrLf;
      }
      idx += head + kCrLf + sub_entry;
      if (!suffix.empty()) out.ek += suffix_line;
      SAYI = 1;
      K = head;
      R = suffix;
      ++IST1;
      ++IST2;
    }
  }
  if (SAYIM == 1 && SAYI > 0) {
    idx += kCrLf;
    count_line();
  }
  idx += kCrLf + kCrLf;
  const long long N = (long long)sorted.size();
  idx += "Toplam kelime:\t" + std::to_string(N) + kCrLf;
  idx += "Ge\xE7" "erli kelime:\t" + std::to_string(N - PT) + kCrLf;
  idx += "Ge\xE7" "ersiz kelime:\t" + std::to_string(PT) + kCrLf;
  idx += "Alt madde:\t" + std::to_string(IST1) + kCrLf;
  idx += "Madde ba\xFE\xFD:\t" + std::to_string(IST2) + kCrLf;
  out.problems += kCrLf + "Ge\xE7" "ersiz kelime:\t" + std::to_string(PT) + kCrLf;
  if (SAYI > 0) out.mbs += K + "\t" + std::to_string(SAYI) + kCrLf;
  out.invalid = PT;
  return out;
}

// The earlier edition's frequency list, for sorted keys.
inline std::string WriteFrequencyList(const std::vector<std::string>& sorted) {
  std::string out, last;
  long long SAYI = 0, IST = 0;
  for (const std::string& key : sorted) {
    std::string word = Decode(key, EarlierRows());
    if (word == last) {
      ++SAYI;
      continue;
    }
    if (SAYI > 0) {
      out += last + "\t" + std::to_string(SAYI) + kCrLf;
      ++IST;
    }
    SAYI = 1;
    last = word;
  }
  out += last + "\t" + std::to_string(SAYI) + kCrLf;
  ++IST;
  out += kCrLf + "Toplam kelime:\t" + std::to_string(sorted.size()) + kCrLf;
  out += "Madde ba\xFE\xFD:\t" + std::to_string(IST) + kCrLf;
  return out;
}

}  // namespace kelimora::reference
