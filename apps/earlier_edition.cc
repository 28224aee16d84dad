/*
 * Binds kelimora-2.1a's texts and its earlier stages into an Edition for RunMain; unlike the
 * current edition, asks_count is false.
 */
#include "apps/earlier_edition.h"

#include "earlier/html_frequency.h"
#include "earlier/frequency_writer.h"
#include "earlier/reading.h"

namespace kelimora {

const Edition kEarlierEdition = {
    .program = "kelimora-2.1a",
    .title = "Kelimora 2.1a",
    .closing_prompt = "Cikmak icin her hangi bir tusa basiniz.",
    .asks_count = false,
    .read = ReadWords,
    .write = earlier::DUZENLEME,
    .html = MakeHtmlFrequencyList,
};

}  // namespace kelimora
