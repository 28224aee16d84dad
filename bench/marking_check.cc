// kelimora-marking-check: the marking assistant (--suggest) measured on a
// text made for it. `generate` writes a consistently marked Turkish text
// (nouns "ev.ler.de", verbs "gel-iyor-lar", particles unmarked; Windows-
// 1254, CR LF) and the same text with the marks taken out of a random
// share of the occurrences; after `kelimora --suggest` on the second,
// `score` compares the marked copy with the original, occurrence by
// occurrence, and the guesses with the original's marking.
//
//   kelimora-marking-check generate FOLDER WORDS [SEED] [PER_MILLE]
//       FOLDER/ozgun.txt (the original), FOLDER/metin.txt (marks taken out)
//   kelimora-marking-check score FOLDER
//       reads ozgun.txt, metin.txt, metinIsaretli.txt and metinOneri.txt
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/corpus.h"

namespace kelimora::bench {
namespace {

// Windows-1254 letters.
#define C_ "\xE7"  // ç
#define G_ "\xF0"  // ğ
#define I_ "\xFD"  // ı
#define O_ "\xF6"  // ö
#define S_ "\xFE"  // ş
#define U_ "\xFC"  // ü

// Noun stems. Noun draws them through Zipf, so the earliest entries come up most often. The macros
// splice single Windows-1254 bytes into the literals, so every letter is one char and Harmonize
// can inspect it with back().
const char* const kNouns[] = {
    "ev", "okul", "masa", "g" O_ "z", "yol", S_ "ehir", "kap" I_, "g" U_ "n", "su", "dil", "k" O_ "pr" U_, "kar" I_,
    "k" I_ "z", "oda", "araba", "y" I_ "l", "s" O_ "z", "i" S_, "el", "ba" S_, "yer", "zaman", "insan", "adam",
    "d" U_ "nya", "hayat", "kalem", "deniz", "da" G_, "orman", "bah" C_ "e", "pencere", "duvar", "sokak", "mahalle",
    "anne", "baba", "karde" S_, "arkada" S_, "ma" S_ "a", "el" C_ "i", "ev" C_ "il", "dost", "kom" S_ "u", "sabah",
    "ak" S_ "am", "gece", "hafta", "ay", "yaz", "k" I_ "s", "bahar", "g" U_ "l", "ku" S_, "bal" I_ "k", "at",
    "ate" S_, "toprak", "hava", "r" U_ "zgar", "bulut", "y" I_ "ld" I_ "z", "g" O_ "l", "nehir", "ses", "s" O_ "ylem",
    "m" U_ "zik", "resim", "roman", "" S_ "iir", "tarih", "sanat", "bilim", "fikir", "d" U_ "" S_ "man", "sava" S_,
    "bar" I_ S_, "yolcu", "ekmek", "peynir", "elma", "armut", "kahve", "" C_ "ay", "sofra", "tabak", "bardak",
};
// Verb stems, drawn the same way, so earlier entries are more frequent.
const char* const kVerbs[] = {
    "gel", "al", "ver", "bak", "g" O_ "r", "yaz", "oku", "sev", "d" U_ S_ U_ "n", "konu" S_, C_ "al" I_ S_, "otur",
    "kal", "bil", "iste", "ba" S_ "la", "anla", "bekle", "y" U_ "r" U_, "sor", "ko" S_, "bul", "dur", "sat", "ol",
    "d" O_ "n", "bin", "in", "ko" S_ "", "uyu", "s" O_ "yle", "dinle", "anlat", "b" I_ "rak", "ya" S_ "a", "kork",
    "a" G_ "la", "g" U_ "l", "d" U_ S_, "tut", "kazan", "sakla", "ara", "topla", "haz" I_ "rla", "kat", "a" C_,
    "kapat", "giy", "i" C_,
};
// Particles are returned as they stand and never get a mark.
const char* const kParticles[] = {
    "ve", "bir", "bu", S_ "u", "o", "ile", "i" C_ "in", "gibi", C_ "ok", "daha", "ama", "de", "ki", "en", "her",
    "hi" C_, "ne", "nas" I_ "l", "neden", "belki", "ancak", "fakat", "sonra", O_ "nce", "kadar", "art" I_ "k",
};

bool Vowel(char c) { return std::string("aeiou" I_ O_ U_).find(c) != std::string::npos; }
// The consonants after which the pattern letter D is written as t.
bool Voiceless(char c) { return std::string("fstkhp" C_ S_).find(c) != std::string::npos; }

// The last vowel of what is written so far decides the suffix's vowel.
char LastVowel(const std::string& w) {
  // Scans backwards. The `i-- > 0` test stops at index 0 without wrapping the unsigned index.
  for (size_t i = w.size(); i-- > 0;)
    if (Vowel(w[i])) return w[i];
  // A word with no vowel yet is treated as front and unrounded.
  return 'e';
}

// A suffix pattern: A (a/e), I (ı/i/u/ü), D (d/t); (y) a buffer letter
// written only after a vowel, [I] a buffer vowel only after a consonant.
std::string Harmonize(const std::string& word, const std::string& pattern) {
  std::string out;
  // The marks '.' and '-' are taken out first. Otherwise "ev." would end in '.', and the buffer
  // and voicing tests would look at the mark instead of 'v'.
  const std::string bare = [&] {
    std::string b;
    for (char c : word)
      if (c != '.' && c != '-') b += c;
    return b;
  }();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Recomputed for each pattern character, because the suffix's own letters move the harmony.
    // For "oku-" + "(y)AcAk": 'u' is a vowel so y is written, then each A follows the back vowel
    // u, giving "yacak".
    const char last = (bare + out).back();
    const char v = LastVowel(bare + out);
    const bool back = std::string("a" I_ "ou").find(v) != std::string::npos;
    const bool round = std::string("o" O_ "u" U_).find(v) != std::string::npos;
    char p = pattern[i];
    // "(x)" takes three pattern characters: the i += 2 here and the loop's ++i.
    if (p == '(') {
      const char buffer = pattern[i + 1];
      i += 2;
      if (Vowel(last)) out += buffer;
      continue;
    }
    // "[x]" is consumed the same way. After a vowel it is skipped; after a consonant its inner
    // letter falls through and is harmonized. "ev." + "[I]m" gives "im", while "oda." + "[I]m"
    // gives "m".
    if (p == '[') {
      p = pattern[i + 1];
      i += 2;
      if (Vowel(last)) continue;
    }
    if (p == 'A') {
      out += back ? 'a' : 'e';
    } else if (p == 'I') {
      // I_[0] takes the single byte from the macro's string literal.
      out += back ? (round ? 'u' : I_[0]) : (round ? U_[0] : 'i');
    } else if (p == 'D') {
      out += Voiceless(last) ? 't' : 'd';
    } else {
      out += p;
    }
  }
  // A vowel-initial suffix after a vowel drops its vowel ("oda" + "Im").
  if (Vowel(bare.back()) && !out.empty() && Vowel(out[0]) && out.size() > 1) out.erase(0, 1);
  return out;
}

// Draws one word per call. Its only state is rng_, so one seed always yields one sequence of
// words.
class MarkedWords {
 public:
  explicit MarkedWords(uint64_t seed) : rng_(seed) {}

  std::string Word() {
    // Out of each 100 values: below 15 gives a particle, 15 to 59 a noun, 60 to 99 a verb.
    const uint32_t kind = rng_.Below(100);
    if (kind < 15) return kParticles[Zipf(std::size(kParticles))];
    if (kind < 60) return Noun();
    return Verb();
  }

 private:
  // index k comes out when u lies in [sqrt(k/n), sqrt((k+1)/n)). If Unit is uniform on [0,1), n =
  // 4 gives index 0 for half the draws.
  size_t Zipf(size_t n) {
    // A rough Zipf: the square of a uniform number favours the first.
    const double u = rng_.Unit();
    return size_t(u * u * double(n));
  }
  // The mark goes on first. Harmonize strips it again, so harmony sees only letters, while the
  // result keeps the mark between the parts: "ev" + "lAr" gives "ev.ler".
  void Add(std::string& w, char mark, const std::string& pattern) {
    w += mark;
    w += Harmonize(w, pattern);
  }
  std::string Noun() {
    std::string w = kNouns[Zipf(std::size(kNouns))];
    // Chance takes a share per mille, as PER_MILLE is passed to it. This is the only way a noun
    // comes back unmarked.
    if (rng_.Chance(300)) return w;
    if (rng_.Chance(400)) Add(w, '.', "lAr");
    if (rng_.Chance(250)) {
      const char* const own[] = {"[I]m", "[I]n", "(s)I", "[I]mIz"};
      Add(w, '.', own[rng_.Below(4)]);
    }
    const char* const cases[] = {"DA", "DAn", "(y)A", "(y)I", "(n)In", "(y)lA", ""};
    const std::string c = cases[rng_.Below(7)];
    if (!c.empty()) Add(w, '.', c);
    // A noun that missed the plural, the possessive and the case still gets "DA", so every noun
    // past the return above carries a mark.
    if (w.find('.') == std::string::npos) Add(w, '.', "DA");
    return w;
  }
  std::string Verb() {
    std::string w = kVerbs[Zipf(std::size(kVerbs))];
    if (rng_.Chance(150)) Add(w, '-', "mA");
    const char* const tenses[] = {"DI", "Iyor", "(y)AcAk", "mI" S_, "mAlI", "sA"};
    // A tense is always added, so every verb is marked.
    Add(w, '-', tenses[rng_.Below(6)]);
    if (rng_.Chance(500)) {
      const char* const persons[] = {"[I]m", "[I]n", "k", "lAr", "sInIz", "[I]z"};
      Add(w, '-', persons[rng_.Below(6)]);
    }
    return w;
  }

  Rng rng_;
};

bool Marked(const std::string& w) { return w.find_first_of(".-") != std::string::npos; }
// The key that ties every occurrence of a form together in both Generate and Score: "ev.ler.de"
// gives "evlerde".
std::string Bare(const std::string& w) {
  std::string b;
  for (char c : w)
    if (c != '.' && c != '-') b += c;
  return b;
}

int Generate(const std::string& folder, long long words, uint64_t seed, uint32_t per_mille) {
  MarkedWords gen(seed);
  // A second generator. The words drawn stay the same whatever PER_MILLE is, and only the choice
  // of damaged occurrences depends on it.
  Rng damage(seed ^ 0x5A5A5A5Aull);
  TextOut original(folder + "/ozgun.txt");
  TextOut damaged(folder + "/metin.txt");
  // Some forms read two ways ("evinin": ev.i.nin or ev.in.in); the text
  // marks each form the way it first marked it.
  std::unordered_map<std::string, std::string> marking;
  // Each line gets its reference and then up to ten words. The inner test on n makes the last line
  // shorter. With WORDS at zero or below, both files stay empty.
  for (long long n = 0, line = 1; n < words; ++line) {
    AppendReference(original.buf(), line);
    AppendReference(damaged.buf(), line);
    for (int k = 0; k < 10 && n < words; ++k, ++n) {
      std::string w = gen.Word();
      // emplace keeps the first marking of each bare form, and later draws reuse it. The original
      // is therefore consistent: one marking per form throughout, which Score's marking map relies
      // on.
      w = marking.emplace(Bare(w), w).first->second;
      original.buf() += ' ' + w;
      // Both copies get the same words in the same order, so their tokens line up position by
      // position. Particles are bare anyway and come through unchanged.
      damaged.buf() += ' ' + (damage.Chance(per_mille) ? Bare(w) : w);
    }
    original.buf() += "\r\n";
    damaged.buf() += "\r\n";
    original.MaybeDrain();
    damaged.MaybeDrain();
  }
  original.Close();
  damaged.Close();
  return 0;
}

// Splits on whitespace and drops the first token of every line, where Generate puts the line's
// reference. A missing file yields no tokens.
std::vector<std::string> Tokens(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string t;
    bool first = true;
    while (s >> t) {
      if (!first) out.push_back(t);
      first = false;
    }
  }
  return out;
}

int Score(const std::string& folder) {
  const std::vector<std::string> original = Tokens(folder + "/ozgun.txt");
  const std::vector<std::string> damaged = Tokens(folder + "/metin.txt");
  const std::vector<std::string> marked = Tokens(folder + "/metinIsaretli.txt");
  // The comparison is position by position, so the marked copy must have exactly the original's
  // words.
  if (original.size() != damaged.size() || original.size() != marked.size()) {
    std::fprintf(stderr, "the texts differ in their words\n");
    return 1;
  }
  std::unordered_set<std::string> still_marked;  // forms marked somewhere in the damaged text
  std::unordered_map<std::string, std::string> marking;  // form -> its marking in the original
  // Because the original marks each form one way, the map holds a single marking per form.
  // still_marked collects the forms that kept a mark somewhere in the damaged text, which the
  // assistant can learn from.
  for (size_t i = 0; i < original.size(); ++i) {
    marking[Bare(original[i])] = original[i];
    if (Marked(damaged[i])) still_marked.insert(Bare(damaged[i]));
  }
  long long slips = 0, eligible = 0, restored = 0, wrong = 0, lost = 0;
  for (size_t i = 0; i < original.size(); ++i) {
    // A slip is an occurrence whose marks the damage took out.
    const bool slip = original[i] != damaged[i];
    slips += slip;
    // Counts any change the assistant made that is not the original's marking.
    if (marked[i] != damaged[i] && marked[i] != original[i]) ++wrong;
    if (!slip) {
      if (marked[i] != original[i]) ++wrong;
      continue;
    }
    // Only forms still marked elsewhere are eligible for restoring. The others have no marked
    // example left and are counted as lost.
    if (still_marked.count(Bare(original[i]))) {
      ++eligible;
      restored += marked[i] == original[i];
    } else {
      ++lost;
    }
  }
  // The guesses: "form count: split (evidence); split (evidence)".
  std::ifstream in(folder + "/metinOneri.txt", std::ios::binary);
  std::string line;
  bool guesses = false;
  long long forms = 0, first_right = 0, any_right = 0, splits = 0, splits_right = 0;
  std::set<std::string> lost_forms;
  // Forms marked in the original that kept no mark anywhere. The set counts each form once.
  for (size_t i = 0; i < original.size(); ++i)
    if (Marked(original[i]) && !still_marked.count(Bare(original[i]))) lost_forms.insert(Bare(original[i]));
  long long lost_guessed = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Tahminler:", 0) == 0) {
      guesses = true;
      continue;
    }
    // Lines before the "Tahminler:" heading are skipped.
    if (!guesses) continue;
    const std::string form = line.substr(0, line.find(' '));
    std::string rest = line.substr(line.find(": ") + 2);
    ++forms;
    bool first = true, right = false;
    // Each split runs up to " (" and the next begins after "); ". "evinin 3: ev.i.nin (5);
    // ev.in.in (2)" gives the splits "ev.i.nin" and "ev.in.in".
    for (size_t at = 0; at < rest.size();) {
      const std::string split = rest.substr(at, rest.find(" (", at) - at);
      // operator[] maps a form absent from the original to an empty marking, so none of its splits
      // count as right.
      const bool ok = marking[form] == split;
      ++splits;
      splits_right += ok;
      if (first && ok) ++first_right;
      right = right || ok;
      first = false;
      const size_t next = rest.find("); ", at);
      at = next == std::string::npos ? rest.size() : next + 3;
    }
    any_right += right;
    // Right guesses for forms whose marks were all lost, where the guess is the only source of a
    // marking.
    lost_guessed += right && lost_forms.count(form);
  }
  std::printf("words                          %lld\n", (long long)original.size());
  std::printf("occurrences unmarked by damage %lld\n", slips);
  // Each share is guarded so that an empty count prints 0 instead of dividing by zero.
  std::printf("  of forms still marked        %lld, restored %lld (%.2f %%)\n", eligible, restored,
              eligible ? 100.0 * restored / eligible : 0.0);
  std::printf("  of forms left unmarked       %lld\n", lost);
  std::printf("marks put where the original has none or others: %lld\n", wrong);
  std::printf("guessed forms                  %lld; first split right %lld (%.1f %%), some split right %lld (%.1f %%)\n",
              forms, first_right, forms ? 100.0 * first_right / forms : 0.0, any_right,
              forms ? 100.0 * any_right / forms : 0.0);
  std::printf("splits listed                  %lld, right %lld (%.1f %%)\n", splits, splits_right,
              splits ? 100.0 * splits_right / splits : 0.0);
  std::printf("forms whose marks were all lost %zu, guessed right %lld (%.1f %%)\n", lost_forms.size(), lost_guessed,
              lost_forms.empty() ? 0.0 : 100.0 * lost_guessed / lost_forms.size());
  return 0;
}

}  // namespace
}  // namespace kelimora::bench

int main(int argc, char** argv) {
  using namespace kelimora::bench;
  const std::string what = argc > 1 ? argv[1] : "";
  // generate defaults to seed 1254 and 300 per mille. A WORDS argument that atoll cannot read
  // gives 0 and empty files.
  if (what == "generate" && argc >= 4)
    return Generate(argv[2], std::atoll(argv[3]), argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1254,
                    argc > 5 ? uint32_t(std::atoi(argv[5])) : 300);
  // score takes exactly one folder.
  if (what == "score" && argc == 3) return Score(argv[2]);
  std::fprintf(stderr,
               "usage: kelimora-marking-check generate FOLDER WORDS [SEED] [PER_MILLE]\n"
               "       kelimora-marking-check score FOLDER\n");
  return 2;
}
