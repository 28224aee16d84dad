#include "bench/letters_row.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/cp1254.h"
#include "bench/measure.h"
#include "bench/process.h"

namespace kelimora::bench {
namespace {

// Some letters of the Windows-1254 text turned into transcription
// letters, a letter of each kind at regular turns, so that a word is
// written now one way and now another, as variants are in an edition: a
// → ā, h → ḥ or ḫ, k → ḳ, s → ṣ, t → ṭ, z → ẓ, n → ŋ, and ʿ before a
// word-initial a now and then. Every 40th word starts with a capital Ḥ.
class Transcriber {
 public:
  void Append(std::string& out, unsigned char b) {
    const bool word_start = !in_word_;
    in_word_ = b > ' ';
    if (word_start && in_word_ && ++words_ % 40 == 0 && b >= 'a' && b <= 'z') {
      out += "\u1E24";  // Ḥ
      return;
    }
    switch (b) {
      case 'a':
        if (word_start && ++ayn_ % 9 == 0) out += "\u02BF";
        if (++a_ % 3 == 0) return void(out += "\u0101");
        break;
      case 'h':
        if (++h_ % 2 == 0) return void(out += h_ % 4 == 0 ? "\u1E2B" : "\u1E25");
        break;
      case 'k':
        if (++k_ % 3 == 0) return void(out += "\u1E33");
        break;
      case 's':
        if (++s_ % 3 == 0) return void(out += "\u1E63");
        break;
      case 't':
        if (++t_ % 4 == 0) return void(out += "\u1E6D");
        break;
      case 'z':
        if (++z_ % 2 == 0) return void(out += "\u1E93");
        break;
      case 'n':
        if (++n_ % 7 == 0) return void(out += "\u014B");
        break;
    }
    cp1254::AppendUtf8(out, b);
  }

 private:
  bool in_word_ = false;
  long long words_ = 0, ayn_ = 0, a_ = 0, h_ = 0, k_ = 0, s_ = 0, t_ = 0, z_ = 0, n_ = 0;
};

// The text in UTF-8, as it stands but with â î û as a i u (plain), or in
// transcription.
std::string WriteTwin(const Corpus& c, bool transcription) {
  const std::string twin = c.name + (transcription ? "-tr" : "-abc") + ".txt";
  std::ifstream in(c.path(), std::ios::binary);
  std::ofstream out(twin, std::ios::binary | std::ios::trunc);
  std::vector<char> buf(1 << 20);
  std::string utf8;
  Transcriber tr;
  while (in) {
    in.read(buf.data(), std::streamsize(buf.size()));
    utf8.clear();
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      unsigned char b = uint8_t(buf[size_t(i)]);
      if (transcription) {
        tr.Append(utf8, b);
        continue;
      }
      if (b == 0xE2 || b == 0xC2) b = 'a';  // â Â
      if (b == 0xEE || b == 0xCE) b = 'i';  // î Î
      if (b == 0xFB || b == 0xDB) b = 'u';  // û Û
      cp1254::AppendUtf8(utf8, b);
    }
    out.write(utf8.data(), std::streamsize(utf8.size()));
  }
  if (!out) throw std::runtime_error("cannot write " + twin);
  return twin;
}

}  // namespace

void MeasureLetters(const Corpus& cur, const std::string& program, int reps, LettersFigures& f) {
  if (program.empty()) {
    f.note = "not measured: the kelimora program was not found";
    return;
  }
  const std::string trans = WriteTwin(cur, true), plain = WriteTwin(cur, false);
  const std::string run = "'" + program + "' -c -q --encoding=utf-8 ";
  std::vector<double> kt, ft, kp, fp, ktc, ftc, kpc, fpc;
  auto time = [&](const std::string& args, std::vector<double>& wall, std::vector<double>& cpu, long long& rss) {
    // The line about the characters goes to standard error: kept out of
    // the tables.
    ProcessFigures p = TimeProcess(run + args, Redirect{"", "", "/dev/null"});
    wall.push_back(p.ok && p.status == 0 ? p.wall : -1);
    cpu.push_back(p.ok && p.status == 0 ? p.cpu : -1);
    rss = std::max(rss, p.max_rss);
  };
  for (int rep = 0; rep < reps; ++rep) {
    std::fprintf(stderr, "  --letters: round %d of %d   \r", rep + 1, reps);
    time("--letters=keep '" + trans + "'", kt, ktc, f.keep_trans_rss);
    time("--letters=fold '" + trans + "'", ft, ftc, f.fold_trans_rss);
    time("--letters=keep '" + plain + "'", kp, kpc, f.keep_plain_rss);
    time("--letters=fold '" + plain + "'", fp, fpc, f.fold_plain_rss);
  }
  std::fprintf(stderr, "%60s\r", "");
  f.ran = true;
  f.N = cur.stats.words;
  f.keep_trans = Median(kt);
  f.fold_trans = Median(ft);
  f.keep_plain = Median(kp);
  f.fold_plain = Median(fp);
  f.keep_trans_cpu = Median(ktc);
  f.fold_trans_cpu = Median(ftc);
  f.keep_plain_cpu = Median(kpc);
  f.fold_plain_cpu = Median(fpc);
  std::error_code ec;
  for (const std::string& t : {trans, plain}) {
    const std::string base = t.substr(0, t.size() - 4);
    for (const char* ending : {".txt", "Dizin.txt", "Sorun.txt", "Karakter.txt"})
      std::filesystem::remove(base + ending, ec);
  }
}

void PrintLetters(const LettersFigures& f) {
  std::printf("\nLetters kept as written against folded (kelimora -c -q, whole processes, s)\n");
  if (!f.ran) {
    std::printf("  %s\n", f.note.c_str());
    return;
  }
  auto row = [](const char* what, double wall, double cpu, long long rss) {
    std::printf("  %-36s %s  cpu %s  peak %6.1f MiB\n", what, Fixed(wall, 3, 7).c_str(), Fixed(cpu, 3, 7).c_str(),
                rss / kMiB);
  };
  row("transcription, --letters=keep", f.keep_trans, f.keep_trans_cpu, f.keep_trans_rss);
  row("transcription, --letters=fold", f.fold_trans, f.fold_trans_cpu, f.fold_trans_rss);
  row("alphabet's letters only, keep", f.keep_plain, f.keep_plain_cpu, f.keep_plain_rss);
  row("alphabet's letters only, fold", f.fold_plain, f.fold_plain_cpu, f.fold_plain_rss);
}

void LettersTargets(const LettersFigures& f, std::vector<Target>& targets) {
  if (!f.ran) return;
  targets.push_back({"letters kept <= 1.5 x folded (transcription text)", RatioOf(f.keep_trans, f.fold_trans), 1.5,
                     RatioDetail(f.keep_trans, f.fold_trans, "keep", "fold")});
  targets.push_back({"letters kept <= 1.05 x folded (the alphabet's letters only)",
                     RatioOf(f.keep_plain, f.fold_plain), 1.05, RatioDetail(f.keep_plain, f.fold_plain, "keep", "fold")});
  const double limit = MemoryLimit(f.N);
  const long long rss = std::max(f.keep_trans_rss, f.keep_plain_rss);
  char s[160];
  std::snprintf(s, sizeof s, "%.1f MiB / limit %.1f MiB", rss / kMiB, limit / kMiB);
  targets.push_back({"letters kept: peak RSS <= 121 B/record + 64 MiB", rss > 0 ? double(rss) : -1, limit, s});
}

}  // namespace kelimora::bench
