// kelimora-2.1a: the earlier edition, a frequency list of a Turkish text.
#include "apps/run_main.h"
#include "apps/earlier_edition.h"

int main(int argc, char** argv) { return kelimora::RunMain(kelimora::kEarlierEdition, argc, argv); }
