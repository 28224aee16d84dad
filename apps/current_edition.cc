/*
 * Binds the kelimora program's texts and its reading, writing and HTML stages into the one Edition
 * record that RunMain runs.
 */
#include "apps/current_edition.h"

#include "html/html_index.h"
#include "stages/reading.h"
#include "stages/writer.h"

namespace kelimora {

const Edition kCurrentEdition = {
    .program = "kelimora",
    .title = "Kelimora 2.4.1",
    .closing_prompt = "Cikmak icin herhangi bir tusa basiniz.",
    .asks_count = true,
    .read = ReadReferencedWords,
    .write = DUZENLEME,
    .html = MakeHtmlIndex,
};

}  // namespace kelimora
