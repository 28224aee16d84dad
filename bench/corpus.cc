/*
 * Generates reproducible Windows-1254 texts that imitate Turkish. From its seed, TurkishText
 * builds a stem list of listed particles, listed common words and made-up harmonised stems, ranks
 * them under a Zipf-like law, and composes words from a stem plus suffix patterns resolved by
 * vowel harmony and consonant voicing. Write and WriteShortLines put lines of a zero-padded
 * reference and tokens, each ended by CR LF, into a TextOut, which gathers bytes and writes them
 * in chunks of about a megabyte. Every random choice draws on the one rng_, so the order of calls
 * fixes the bytes and any added draw changes all later output.
 */
#include "bench/corpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "base/cp1254.h"

namespace kelimora::bench {
namespace {

// Windows-1254 bytes of the Turkish letters.
constexpr char c_ = char(0xE7), g_ = char(0xF0), i_ = char(0xFD), o_ = char(0xF6),
               s_ = char(0xFE), u_ = char(0xFC), a_hat = char(0xE2), i_hat = char(0xEE),
               u_hat = char(0xFB);

// Counts ı, ö, ü and the circumflexed â, î, û as vowels; used to find the last vowel and to decide
// whether a buffer letter is written.
bool IsVowel(char c) {
  switch (c) {
    case 'a': case 'e': case 'i': case 'o': case 'u':
    case i_: case o_: case u_: case a_hat: case i_hat: case u_hat:
      return true;
  }
  return false;
}
bool IsBack(char v) { return v == 'a' || v == i_ || v == 'o' || v == 'u' || v == a_hat || v == u_hat; }
bool IsRound(char v) { return v == 'o' || v == o_ || v == 'u' || v == u_ || v == u_hat; }
// After these letters D is written t and C is written ç.
bool IsVoiceless(char c) {
  return c == c_ || c == 'f' || c == 'h' || c == 'k' || c == 'p' || c == 's' || c == s_ || c == 't';
}

// Capital of a small letter, by Turkish rules: i gives İ, ı gives I.
char Capital(char c) {
  switch (c) {
    case 'i': return char(0xDD);
    case i_: return 'I';
    case c_: return char(0xC7);
    case g_: return char(0xD0);
    case o_: return char(0xD6);
    case s_: return char(0xDE);
    case u_: return char(0xDC);
    case a_hat: return char(0xC2);
    case i_hat: return char(0xCE);
    case u_hat: return char(0xDB);
  }
  // Plain a to z shift by 32 to upper case; i never reaches this line, so it never gives I. Digits
  // and punctuation come back unchanged.
  if (c >= 'a' && c <= 'z') return char(c - 32);
  return c;
}

// A letter and its weight; the weights need not add up to 100, since Pick divides by their total.
struct Weighted {
  char c;
  double w;
};

// Letter frequencies of Turkish running text, in per cent.
constexpr Weighted kVowels[] = {{'a', 11.9}, {'e', 8.9}, {'i', 8.6}, {i_, 5.1},
                                {'u', 3.2},  {'o', 2.5}, {u_, 1.9},  {o_, 0.8}};
// Used after the first vowel to keep a stem harmonic.
constexpr Weighted kBackVowels[] = {{'a', 11.9}, {i_, 5.1}, {'u', 3.2}, {'o', 0.4}};
constexpr Weighted kFrontVowels[] = {{'e', 8.9}, {'i', 8.6}, {u_, 1.9}, {o_, 0.2}};
// Consonants starting a word: no ğ, and few r, l, n, z.
constexpr Weighted kFirstConsonants[] = {
    {'b', 2.8}, {'c', 1.0}, {c_, 1.2}, {'d', 4.6}, {'f', 0.5}, {'g', 1.3}, {'h', 1.2},
    {'j', 0.03}, {'k', 4.7}, {'l', 1.0}, {'m', 3.7}, {'n', 1.5}, {'p', 0.9}, {'r', 0.5},
    {'s', 3.0}, {s_, 1.8}, {'t', 3.0}, {'v', 1.0}, {'y', 3.3}, {'z', 0.3}};
// Used for the onsets after the first syllable and for every coda.
constexpr Weighted kConsonants[] = {
    {'b', 2.8}, {'c', 1.0}, {c_, 1.2}, {'d', 4.6}, {'f', 0.5}, {'g', 1.3}, {g_, 1.1},
    {'h', 1.2}, {'j', 0.03}, {'k', 4.7}, {'l', 5.9}, {'m', 3.7}, {'n', 7.5}, {'p', 0.9},
    {'r', 6.9}, {'s', 3.0}, {s_, 1.8}, {'t', 3.0}, {'v', 1.0}, {'y', 3.3}, {'z', 1.5}};

// Draws r in [0, total) and walks the table subtracting weights: in kBackVowels (total 20.6), r =
// 13.0 passes 'a' (11.9), leaves 1.1 and returns ı. The final return catches a rounding remainder
// that is not below the last weight.
template <size_t N>
char Pick(Rng& rng, const Weighted (&table)[N]) {
  double total = 0;
  for (const Weighted& x : table) total += x.w;
  double r = rng.Unit() * total;
  for (const Weighted& x : table) {
    if (r < x.w) return x.c;
    r -= x.w;
  }
  return table[N - 1].c;
}

// Common words at the top of the frequency ranking, in UTF-8; the first
// ones are particles that take no suffix.
constexpr std::string_view kParticles[] = {
    "ve", "bir", "bu", "da", "de", "ile", "için", "o", "ne", "gibi", "daha", "çok", "en",
    "ama", "kadar", "sonra", "her", "ki", "mi", "mı", "ya", "hem", "şu", "diye", "önce",
    "göre", "artık", "bile", "hep", "hiç", "pek", "çünkü", "fakat", "ancak", "yine",
    "işte", "belki", "şimdi", "nasıl", "neden", "hâlâ", "değil", "var", "yok"};
constexpr std::string_view kCommonStems[] = {
    "ol", "et", "gel", "git", "gör", "bil", "ver", "al", "yap", "bak", "kal", "sev", "bul",
    "ev", "yol", "su", "iş", "el", "göz", "gün", "yıl", "söz", "yer", "can", "dil", "baş",
    "düşün", "konuş", "oku", "yaz", "çık", "gir", "dur", "söyle", "anla", "çalış", "iste",
    "kalp", "gönül", "aşk", "dost", "deniz", "dağ", "taş", "toprak", "ağaç", "kuş", "gül",
    "bekle", "başla", "otur", "koş", "uç", "ağla", "öl", "doğ", "büyü", "yürü", "sor",
    "bülbül", "rüzgâr", "güneş", "ay", "yıldız", "gece", "sabah", "akşam", "çocuk",
    "kadın", "adam", "baba", "anne", "dünya", "hayat", "insan", "zaman", "kitap", "kâğıt",
    "kalem", "okul", "şehir", "köy", "kapı", "pencere", "sokak", "bahar", "kış", "güz",
    "ışık", "renk", "ses", "kelime", "metin", "satır", "hikâye", "millet", "duy", "tut",
    "ye", "iç", "kâr", "millî", "dinî", "ömür", "düş", "umut", "yüz", "kız", "oğul",
    "kardeş", "arkadaş", "öğretmen", "ülke", "dünya", "ırmak", "göl", "orman", "çiçek"};
constexpr std::string_view kNames[] = {
    "İstanbul", "Ankara", "İzmir", "Bursa", "Konya", "Ahmet", "Mehmet", "Ayşe", "Fatma",
    "Ali", "Veli", "Hasan", "Hüseyin", "Deniz", "Nur", "Nazım", "Orhan", "Doğan", "Naci",
    "Derya", "Necla", "Dilek", "Nermin", "Osman", "Ömer", "Şükrü", "Çağlar", "Ümit", "Işık",
    "Irmak", "Anadolu", "Türkiye", "Dicle", "Fırat", "Niğde", "Nevşehir", "Denizli",
    "Düzce", "Ege", "Karadeniz", "Yunus", "Emre", "Mevlânâ", "Nasreddin", "Dede", "Korkut"};

// Suffix patterns, most frequent first: A is a or e and I is ı, i, u or ü
// by vowel harmony; D is d or t and C is c or ç after a voiceless
// consonant; a letter in brackets is a buffer, written only where Turkish
// needs it (a consonant after a vowel, a vowel after a consonant).
constexpr const char* kSuffixes[] = {
    "lAr", "(y)I", "(y)A", "DA", "DAn", "(n)In", "(I)m", "(s)I", "DI", "lArI", "mI\xFE",
    "(I)yor", "(y)AcAk", "mAk", "lI", "lIk", "sIz", "(y)lA", "ki", "DIr", "lArDA", "lArIn",
    "(I)n", "mA", "(I)mIz", "(y)Ip", "(y)An", "DIk", "DI\xF0I", "(y)IncA", "ken", "CA",
    "(I)r", "mAz", "(y)Abil", "lA\xFE", "(s)InI", "(I)nIz", "CI", "(y)In"};

// The weight of 0-based rank r is 1/(r+1+q)^s, and the running sums are divided by their total so
// the last entry is 1. With n = 3, q = 1, s = 1 the weights are 1/2, 1/3, 1/4 and the entries
// 6/13, 10/13, 1.
std::vector<double> ZipfCdf(size_t n, double q, double s) {
  std::vector<double> cdf(n);
  double sum = 0;
  for (size_t r = 0; r < n; ++r) {
    sum += 1.0 / std::pow(double(r + 1) + q, s);
    cdf[r] = sum;
  }
  for (double& c : cdf) c /= sum;
  return cdf;
}

// upper_bound gives the first entry above r: with 6/13, 10/13, 1 a draw of 0.5 picks index 1. The
// min keeps the index in range when rounding leaves the last entry at or below r.
size_t PickCdf(Rng& rng, const std::vector<double>& cdf) {
  double r = rng.Unit();
  size_t i = size_t(std::upper_bound(cdf.begin(), cdf.end(), r) - cdf.begin());
  return std::min(i, cdf.size() - 1);
}


}  // namespace

// BuildStems takes its draws first, so the seed alone fixes the stem list and names before any
// text is written.
TurkishText::TurkishText(uint64_t seed) : rng_(seed) {
  BuildStems();
  suffix_cdf_ = ZipfCdf(std::size(kSuffixes), 1.0, 0.9);
}

// Particles go in first, then the common stems, then made-up stems until 25,000 distinct entries
// exist; the seen set drops duplicates, such as the second dünya.
void TurkishText::BuildStems() {
  std::unordered_set<std::string> seen;
  auto add = [&](std::string text, bool particle) {
    if (!text.empty() && seen.insert(text).second) stems_.push_back({std::move(text), particle});
  };
  for (std::string_view w : kParticles) add(cp1254::FromUtf8(w), true);
  for (std::string_view w : kCommonStems) add(cp1254::FromUtf8(w), false);

  // Made-up stems of one to four syllables, harmonised like native words.
  constexpr size_t kStems = 25000;
  // A made-up stem that is already present is dropped, so the loop simply draws again.
  while (stems_.size() < kStems) {
    std::string w;
    uint32_t r = rng_.Below(100);
    // Out of 100: below 22 gives one syllable, 22 to 67 two, 68 to 93 three, and 94 to 99 four.
    int syllables = r < 22 ? 1 : r < 68 ? 2 : r < 94 ? 3 : 4;
    char first_vowel = 0;
    for (int k = 0; k < syllables; ++k) {
      uint32_t shape = rng_.Below(100);
      bool onset, coda;
      if (k == 0) {
        // The first syllable has an onset 78% of the time and a coda 43% of the time (shape below
        // 10 or from 67).
        onset = shape >= 22;
        coda = shape < 10 || shape >= 67;
      } else {
        onset = true;
        coda = shape >= 55;
      }
      if (onset) w += k == 0 ? Pick(rng_, kFirstConsonants) : Pick(rng_, kConsonants);
      char v;
      // The first vowel is free; later ones follow its backness, except that a 15% chance leaves
      // them free, so some stems break harmony.
      if (first_vowel == 0 || rng_.Chance(150)) {
        v = Pick(rng_, kVowels);
      } else {
        v = IsBack(first_vowel) ? Pick(rng_, kBackVowels) : Pick(rng_, kFrontVowels);
      }
      if (first_vowel == 0) first_vowel = v;
      w += v;
      if (coda) w += Pick(rng_, kConsonants);
    }
    add(std::move(w), false);
  }
  // Ranks follow list order, so the particles and common stems take the most frequent ranks.
  stem_cdf_ = ZipfCdf(stems_.size(), 2.7, 1.05);

  for (std::string_view n : kNames) names_.push_back(cp1254::FromUtf8(n));
  for (int k = 0; k < 400; ++k) {
    // With 44 particles and 25,000 stems, the index runs from 144 to 24,943, which passes over the
    // particles and the 100 entries after them.
    std::string n = stems_[std::size(kParticles) + rng_.Below(uint32_t(stems_.size() - 200)) + 100].text;
    n[0] = Capital(n[0]);
    names_.push_back(n);
  }
}

size_t TurkishText::PickStem() { return PickCdf(rng_, stem_cdf_); }

// With no vowel in the word, 'a' stands in for the last vowel.
void TurkishText::AppendSuffix(std::string& w, const char* pattern) {
  char last_vowel = 'a';
  for (size_t k = w.size(); k-- > 0;) {
    if (IsVowel(w[k])) {
      last_vowel = w[k];
      break;
    }
  }
  const size_t start = w.size();
  // Resolves the capitals of a pattern: "kitap" + "DA" gives "kitapta" (last vowel a is back, p is
  // voiceless), and "ev" + "(y)I" gives "evi".
  auto emit = [&](char c) {
    char prev = w.empty() ? 'a' : w.back();
    switch (c) {
      case 'A': c = IsBack(last_vowel) ? 'a' : 'e'; break;
      case 'I':
        c = IsBack(last_vowel) ? (IsRound(last_vowel) ? 'u' : i_) : (IsRound(last_vowel) ? u_ : 'i');
        break;
      case 'D': c = IsVoiceless(prev) ? 't' : 'd'; break;
      case 'C': c = IsVoiceless(prev) ? c_ : 'c'; break;
    }
    if (IsVowel(c)) last_vowel = c;
    w += c;
  };
  for (const char* p = pattern; *p != 0; ++p) {
    // For "(y)A", p[1] is the buffer and p moves onto ')', which the loop step then skips. The
    // buffer is written only when its kind differs from the word's last letter: a consonant after
    // a vowel, a vowel after a consonant.
    if (*p == '(') {
      char buffer = p[1];
      p += 2;  // onto ')'
      bool after_vowel = !w.empty() && IsVowel(w.back());
      bool buffer_is_vowel = buffer == 'A' || buffer == 'I';
      if (buffer_is_vowel != after_vowel) emit(buffer);
      continue;
    }
    emit(*p);
  }
  // A final k of a longer stem softens to ğ before a vowel: kitapçık, kitapçığı.
  if (start >= 3 && w.size() > start && w[start - 1] == 'k' && IsVowel(w[start]) &&
      rng_.Chance(700)) {
    // Counts the vowels of the whole word before the suffix; a word with only one vowel keeps its
    // k.
    int vowels = 0;
    for (size_t k = 0; k < start; ++k) vowels += IsVowel(w[k]);
    if (vowels >= 2) w[start - 1] = g_;
  }
}

// Out of 1000: 3 give a number of one to four digits with no leading zero, 25 a proper name, and
// the rest a stem with suffixes.
void TurkishText::AppendWord(std::string& out, bool capital, bool marks) {
  if (rng_.Chance(3)) {  // a number
    int digits = 1 + int(rng_.Below(4));
    out += char('1' + rng_.Below(9));
    for (int k = 1; k < digits; ++k) out += char('0' + rng_.Below(10));
    return;
  }
  if (rng_.Chance(25)) {  // a proper name, maybe with a suffix after an apostrophe
    // 60% of names come from the listed ones; the rest come from the whole list, which takes in
    // the capitalised stems.
    const std::string& n = names_[rng_.Chance(600) ? rng_.Below(uint32_t(std::size(kNames)))
                                                   : rng_.Below(uint32_t(names_.size()))];
    out += n;
    if (rng_.Chance(450)) {
      // The suffix is harmonised against the whole name, but only the bytes after the name are
      // written, behind an ASCII apostrophe 90% of the time and byte 0x92 otherwise.
      std::string w = n;
      size_t at = w.size();
      AppendSuffix(w, kSuffixes[PickCdf(rng_, suffix_cdf_)]);
      out += rng_.Chance(900) ? '\'' : char(0x92);
      out.append(w, at, std::string::npos);
    }
    return;
  }

  const Stem& stem = stems_[PickStem()];
  std::string w = stem.text;
  // Holds the word's length before each suffix; at most three suffixes are added, so four slots
  // are enough.
  size_t bounds[4];
  int suffixes = 0;
  if (!stem.particle) {
    uint32_t r = rng_.Below(100);
    // Out of 100: 33 give no suffix, 43 one, 18 two and 6 three; particles always stay bare.
    suffixes = r < 33 ? 0 : r < 76 ? 1 : r < 94 ? 2 : 3;
  }
  for (int k = 0; k < suffixes; ++k) {
    bounds[k] = w.size();
    AppendSuffix(w, kSuffixes[PickCdf(rng_, suffix_cdf_)]);
  }
  if (capital) {
    // 1.5% of capitalised words come out all in capitals.
    if (rng_.Chance(15)) {
      for (char& c : w) c = Capital(c);
    } else {
      w[0] = Capital(w[0]);
    }
  }
  if (!marks || suffixes == 0) {
    out += w;
    return;
  }
  // Morpheme marks: ev.ler, gel-di, ev.ler.de, now and then a.b-c.
  uint32_t r = rng_.Below(1000);
  // Out of 1000: 45 mark with a dot, 35 with a dash, and the rest write the word unmarked.
  char mark = r < 45 ? '.' : r < 80 ? '-' : 0;
  if (mark == 0) {
    out += w;
    return;
  }
  size_t from = 0;
  for (int k = 0; k < suffixes; ++k) {
    // The first boundary is always marked, and later ones 40% of the time.
    if (k > 0 && !rng_.Chance(400)) continue;
    out.append(w, from, bounds[k] - from);
    // In 2% of the later marks, '.' + '-' - mark gives the other sign.
    out += k > 0 && rng_.Chance(20) ? char('.' + '-' - mark) : mark;
    from = bounds[k];
  }
  out.append(w, from, std::string::npos);
}

// Draws from the same rng_, so a call shifts every text written after it.
std::string TurkishText::Word() {
  std::string w;
  AppendWord(w, false, false);
  return w;
}

CorpusStats TurkishText::Write(const std::string& path, long long target, bool count_references) {
  TextOut out(path);
  CorpusStats st;
  int sentence_left = 0;
  char quote = 0;  // the opening quote of the sentence, if any
  while ((count_references ? st.tokens : st.words) < target) {
    std::string& b = out.buf();
    // 7 + Below(7) gives 7 to 13 words, so a line holds 8 to 14 tokens with its reference.
    long long words = 7 + rng_.Below(7);  // 8 to 14 tokens with the reference
    // When counting tokens, the reference counts too: with target 100 and 95 tokens written, left
    // is 4, and the line of 5 tokens ends at exactly 100.
    long long left = target - (count_references ? st.tokens + 1 : st.words);
    words = std::max(0LL, std::min(words, left));
    AppendReference(b, ++st.lines);
    for (long long k = 0; k < words; ++k) {
      b += rng_.Chance(12) ? '\t' : ' ';
      if (rng_.Chance(4)) b += ' ';
      bool starts = sentence_left == 0;
      if (starts) {
        // A sentence lasts 5 to 18 words and may run over line ends.
        sentence_left = 5 + int(rng_.Below(14));
        if (rng_.Chance(25)) {
          // 2.5% of sentences open with a quote, ASCII half the time, otherwise 0x93, which 0x94
          // closes.
          quote = rng_.Chance(500) ? '"' : char(0x93);
          b += quote;
        }
      }
      AppendWord(b, starts || rng_.Chance(8), true);
      if (--sentence_left == 0) {
        uint32_t r = rng_.Below(1000);
        // Out of 1000: 850 end with '.', 100 with '?', 30 with '!' and 20 with "...".
        b += r < 850 ? "." : r < 950 ? "?" : r < 980 ? "!" : "...";
        if (quote != 0) {
          b += quote == '"' ? '"' : char(0x94);
          quote = 0;
        }
      } else if (rng_.Chance(70)) {
        b += ',';
      } else if (rng_.Chance(8)) {
        b += rng_.Chance(500) ? ';' : ':';
      }
    }
    b += "\r\n";
    st.words += words;
    st.tokens += words + 1;
    // The buffer drains only at a line's end, once it has reached the chunk size.
    out.MaybeDrain();
  }
  st.bytes = out.Close();
  return st;
}

CorpusStats TurkishText::WriteShortLines(const std::string& path, long long lines) {
  TextOut out(path);
  CorpusStats st;
  // Draws only from the first entries of stems_, where the listed particles and common stems lie.
  const size_t common = std::size(kParticles) + std::size(kCommonStems) / 2;
  for (long long k = 0; k < lines; ++k) {
    std::string& b = out.buf();
    AppendReference(b, ++st.lines);
    b += ' ';
    b += stems_[rng_.Below(uint32_t(common))].text;
    b += "\r\n";
    out.MaybeDrain();
  }
  st.words = lines;
  // Each line holds two tokens, the reference and the word.
  st.tokens = 2 * lines;
  st.bytes = out.Close();
  return st;
}

// Binary mode lets CR LF and the Windows-1254 bytes through unchanged; the extra 4096 bytes of
// room let the line that crosses the chunk size fit without growing the buffer.
TextOut::TextOut(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {
  if (f_ == nullptr) throw std::runtime_error("cannot create " + path);
  buf_.reserve(kChunk + 4096);
}

TextOut::~TextOut() {
  if (f_ != nullptr) std::fclose(f_);
}

long long TextOut::Close() {
  Drain();
  bool ok = std::fclose(f_) == 0;
  // Setting f_ to null keeps the destructor from closing the file again.
  f_ = nullptr;
  if (!ok) throw std::runtime_error("cannot write a text");
  return written_;
}

void TextOut::Drain() {
  if (std::fwrite(buf_.data(), 1, buf_.size(), f_) != buf_.size()) throw std::runtime_error("cannot write a text");
  written_ += (long long)buf_.size();
  buf_.clear();
}

void AppendReference(std::string& out, long long n) {
  char ref[24];
  // %07lld pads to seven digits: 42 gives "0000042"; larger numbers simply run longer.
  int len = std::snprintf(ref, sizeof ref, "%07lld", n);
  out.append(ref, size_t(len));
}

}  // namespace kelimora::bench
