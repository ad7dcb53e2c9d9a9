# Shared by the tests of the installed package. Sourced.

failures=0
pass() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# japanese_locale: ja_JP.UTF-8, built into the test's own folder when the
# system has not generated it, is then in LOCPATH.
japanese_locale() {
  if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then return 0; fi
  mkdir -p "$AUTOPKGTEST_TMP/locales"
  localedef -i ja_JP -f UTF-8 "$AUTOPKGTEST_TMP/locales/ja_JP.UTF-8" >/dev/null 2>&1 ||
    { echo "localedef could not build ja_JP.UTF-8"; exit 1; }
  export LOCPATH="$AUTOPKGTEST_TMP/locales"
}

finish() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
}
