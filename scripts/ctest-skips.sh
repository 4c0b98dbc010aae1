#!/usr/bin/env bash
# Lists the tests a ctest run skipped, each with its reason, from the JUnit file the run wrote
# (`ctest --output-junit FILE`):
#
#   scripts/ctest-skips.sh LABEL FILE...
#
# One line per skipped test: "  SKIP  LABEL: TEST: REASON". The reason is the message GoogleTest gave after
# "Skipped" (GTEST_SKIP() << ...), or else ctest's own (a skip return code, say). Prints nothing when no
# test was skipped; a missing file is reported as such, since then nobody knows what was skipped.
set -euo pipefail
label="${1:?usage: $0 LABEL FILE...}"
shift
for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "  SKIP  $label: no test report ($file): the skipped tests, if any, are not known"
    continue
  fi
  awk -v label="$label" '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
      gsub(/&amp;/, "\\&", s)
      return s
    }
    function report() {
      if (name != "" && skipped) printf "  SKIP  %s: %s: %s\n", label, name, (reason != "" ? reason : (message != "" ? message : "disabled"))
      name = ""; skipped = 0; reason = ""; message = ""; after_skipped = 0
    }
    /<testcase / {
      report()
      name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); name = unescape(name)
      skipped = ($0 ~ /status="(notrun|disabled)"/)
      next
    }
    /<skipped message="/ {
      message = $0; sub(/.*<skipped message="/, "", message); sub(/".*/, "", message); message = unescape(message)
    }
    after_skipped && reason == "" && $0 !~ /^[ \t]*$/ {
      reason = $0; sub(/^[ \t]*/, "", reason); sub(/<system-out>/, "", reason); reason = unescape(reason)
      after_skipped = 0
    }
    /: Skipped$/ { after_skipped = 1 }
    /<\/testcase>/ { report() }
    END { report() }
  ' "$file"
done
