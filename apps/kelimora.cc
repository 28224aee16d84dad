// kelimora: the word index of a Turkish text.
#include "apps/run_main.h"
#include "apps/current_edition.h"

int main(int argc, char** argv) { return kelimora::RunMain(kelimora::kCurrentEdition, argc, argv); }
