#!/bin/sh
# The report's PDF as the Windows build writes it, read on the Linux side:
# every line of the report in its text, on one A4 page.
# Usage: check_pdf_text.sh WINE_RUNNER REPORT_TESTS_EXE FOLDER
set -eu
runner=$1 tests=$2 keep=$3
rm -rf "$keep"
mkdir -p "$keep"
SDYAV_PDF_KEEP=$keep "$runner" "$tests" \
  --gtest_filter=Commands.PdfHoldsEveryInputLineAndTheVerdictAsText
[ -f "$keep/report.pdf" ] || { echo "the Windows test left no PDF" >&2; exit 1; }
# A font without the narrow no-break space that groups long numbers draws
# (and the PDF's text then holds) a space in its place.
words() { sed 's/\xe2\x80\xaf/ /g' | tr -s ' \t\n\f' '    ' | sed 's/^ //; s/ $//'; }
text=$(pdftotext "$keep/report.pdf" - | words)
status=0
while IFS= read -r line; do
  want=$(printf '%s' "$line" | words)
  [ -z "$want" ] && continue
  case $text in
    *"$want"*) ;;
    *) echo "not in the PDF: $line" >&2; status=1 ;;
  esac
done <"$keep/report.txt"
info=$(pdfinfo "$keep/report.pdf")
echo "$info" | grep -Eq '^Pages: +1$' || { echo "not one page: $info" >&2; status=1; }
echo "$info" | grep -q 'A4' || { echo "not A4: $info" >&2; status=1; }
exit $status
