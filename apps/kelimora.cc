// kelimora: the word index of a Turkish text.
#include "apps/run_main.h"
#include "index/edition.h"

int main() { return kelimora::RunMain(kelimora::kCurrentEdition); }
