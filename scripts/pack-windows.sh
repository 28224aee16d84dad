#!/usr/bin/env bash
# Packs the Windows build into DIST/kelimora-<version>-win64.zip: the
# programs that BUILD/apps holds (kelimora.exe, kelimora-2.1a.exe), the sample
# texts and OKUBENI.txt (UTF-8 with a byte-order mark and CR LF, so that
# Notepad shows it right). The version is the current edition's banner,
# "Kelimora X.Y.Z"; the command line is README.md's.
#
# usage: pack-windows.sh BUILD DIST
set -euo pipefail

build=${1:?usage: $0 BUILD DIST} dist=${2:?usage: $0 BUILD DIST}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)

version=$(cd "$root" && grep -rhoE --include='*.cc' --exclude-dir=tests --exclude-dir='build*' \
  '"Kelimora [0-9]+\.[0-9]+\.[0-9]+"' . | head -n1 | tr -d '"' | cut -d' ' -f2)
[ -n "$version" ] || { echo "pack-windows.sh: no \"Kelimora X.Y.Z\" banner found in the sources" >&2; exit 1; }
name=kelimora-$version-win64

# The usage lines: the indented block under "## Command line".
usage=$(awk '/^## Command line/ { on = 1; next }
             on && /^    / { print; seen = 1; next }
             on && seen { exit }' "$root/README.md")
[ -n "$usage" ] || { echo "pack-windows.sh: no command line in README.md" >&2; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"
programs=()
for exe in kelimora.exe kelimora-2.1a.exe; do
  if [ -f "$build/apps/$exe" ]; then
    cp "$build/apps/$exe" "$stage/$name/"
    programs+=("$exe")
  fi
done
cp "$root/examples/ornek.txt" "$root/examples/ornek-utf8.txt" "$stage/$name/"

{
  printf '\xEF\xBB\xBF'
  sed 's/$/\r/' <<TEXT
Kelimora $version, Windows (64 bit)

Kelimora bir Türkçe metnin kelime dizinini yapar.

Başlatmak
  1. Zip dosyasını bir klasöre açın.
  2. O klasörde bir konsol açın (Dosya Gezgini'nin adres çubuğuna cmd
     yazıp Enter'a basın) ve kelimora yazıp Enter'a basın. kelimora.exe
     dosyasına çift tıklamak da aynı pencereyi açar.
  3. "Giris dosyasi:" sorusuna metnin adını yazın (örnek metin için
     ornek), Enter'a basın ve soruyu E ya da H ile yanıtlayın.
  4. Dizin metnin yanına yazılır: ornekDizin.txt.
  kelimora-2.1a.exe önceki sürümdür; aynı yolla başlatılır.

Komut satırı
  Argümanlarla çalışınca program hiçbir şey sormaz ve aynı dosyaları
  yazar; toplu işler ve betikler için budur.

$usage

  NAME           metnin adı, .txt ile ya da onsuz (metin, metin.txt)
  -c, --counts   [=n] sayı satırları (E yanıtı); yoksa H yanıtı
  --encoding     metnin kodlaması: auto (varsayılan), cp1254, utf-8
  --letters      harfler: keep (yazıldığı gibi; UTF-8 metinde varsayılan)
                 ya da fold (Windows-1254 abecesine; Windows-1254 metinde
                 varsayılan)
  --html         dizini tarayıcıda okunacak sayfalar olarak da yazar
  -q, --quiet    istatistikleri yazmaz

  Çıkış kodu (ERRORLEVEL) 0 ise dizin yazılmıştır; 1-5 komut satırı
  yardımında (kelimora --help) anlatılır. Ctrl-C ile ya da pencere
  kapatılarak durdurulan bir çalışma -1073741510 (0xC000013A) ile
  biter; yarım kalan dosyalar silinir, önceki dizin korunur.

Örnek metinler: ornek.txt (Windows-1254) ve ornek-utf8.txt (UTF-8).
TEXT
} > "$stage/$name/OKUBENI.txt"

rm -f "$dist/$name.zip"
(cd "$stage" && zip -q -X -r "$dist/$name.zip" "$name")
if [ ${#programs[@]} -ne 2 ]; then
  echo "pack-windows.sh: $build/apps lacks a program (has: ${programs[*]:-none}): make windows builds both" >&2
  rm -f "$dist/$name.zip"
  exit 1
fi
echo "== $dist/$name.zip: ${programs[*]}"
