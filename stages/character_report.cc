/*
 * Reports what decoding a UTF-8 text did to the characters the code page lacks, as a file beside
 * the index and as one-line summaries for the screen and for standard error. All three read the
 * decoder's totals through Totals, which gives zeros when the run has no decoder. The summaries
 * count stray bytes as dropped, and keep_letters decides whether they show kept or folded counts.
 */
#include "stages/character_report.h"

#include <cstdio>

#include "base/cp1254.h"
#include "base/texts.h"
#include "base/utf8.h"
#include "output/output_file.h"

namespace kelimora {
namespace {

TextDecoder::Totals Totals(const RunState& run) {
  return run.decoder != nullptr ? run.decoder->totals() : TextDecoder::Totals{};
}

// Pads with zeros to at least `digits` uppercase hex digits: 0x101 with 4 gives 0101, 0x1F600
// gives 1F600, and a stray byte 0xFF with 2 gives FF.
std::string Hex(unsigned long value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*lX", digits, value);
  return buf;
}

}  // namespace

void WriteCharacterReport(RunState& run) {
  const TextDecoder::Totals t = Totals(run);
  std::string name(run.DOSAD.view());
  name += texts::kCharacterEnding;
  // With nothing to list, an earlier report would describe another text, so it is removed, and a
  // nonzero error from the removal joins run.failed. Zero totals also cover a run with no decoder,
  // so the loops below run only when there is one.
  if (t.folded + t.dropped + t.stray + t.kept == 0) {
    if (int error = OutputFile::Remove(name)) run.failed.Add(name, error);
    return;
  }
  OutputFile f;
  f.Open(name, run.Utf8Form());
  std::string line;
  for (const TextDecoder::CharacterTally& c : run.decoder->Characters()) {
    line.clear();
    // A combining mark shows on a dotted circle rather than on the TAB.
    if (c.code_point >= 0x300 && c.code_point < 0x370) utf8::Append(line, 0x25CC);
    utf8::Append(line, c.code_point);
    line += "\tU+" + Hex(c.code_point, 4) + "\t";
    // A non-negative byte is the Windows-1254 byte the character was folded to, written as UTF-8;
    // a negative value marks the character as kept or dropped.
    if (c.byte >= 0) {
      cp1254::AppendUtf8(line, uint8_t(c.byte));
    } else if (c.byte == TextDecoder::kKept) {
      line += "korundu";
    } else {
      line += "atildi";
    }
    line += "\t" + std::to_string(c.count) + "\r\n";
    f.Put(line);
  }
  for (const TextDecoder::StrayTally& s : run.decoder->StrayBytes()) {
    // Stray bytes come after the characters, each shown as U+FFFD (the bytes EF BF BD).
    f.Put("\xEF\xBF\xBD\t0x" + Hex(s.byte, 2) + "\tatildi\t" + std::to_string(s.count) + "\r\n");
  }
  f.Commit();
  // Note records the file in run.failed unless the file ended done and synced.
  run.failed.Note(f);
}

std::string CharacterNotice(const RunState& run) {
  const TextDecoder::Totals t = Totals(run);
  if (run.keep_letters) {
    if (t.kept + t.dropped + t.stray == 0) return {};
    return "Karakter: " + std::to_string(t.kept) + " korundu, " + std::to_string(t.dropped + t.stray) + " atildi";
  }
  if (t.folded + t.dropped + t.stray == 0) return {};
  return "Karakter: " + std::to_string(t.folded) + " donusturuldu, " + std::to_string(t.dropped + t.stray) +
         " atildi";
}

std::string CharacterSummary(const RunState& run) {
  const TextDecoder::Totals t = Totals(run);
  if (run.keep_letters) {
    if (t.kept + t.dropped + t.stray == 0) return {};
    return std::to_string(t.kept) + " letters outside the alphabet kept as written, " +
           std::to_string(t.dropped + t.stray) + " characters dropped; see " + cp1254::ToUtf8(run.DOSAD.view()) +
           std::string(texts::kCharacterEnding);
  }
  if (t.folded + t.dropped + t.stray == 0) return {};
  return std::to_string(t.folded) + " characters folded to their base letter, " +
         std::to_string(t.dropped + t.stray) + " dropped; see " + cp1254::ToUtf8(run.DOSAD.view()) +
         std::string(texts::kCharacterEnding);
}

}  // namespace kelimora
