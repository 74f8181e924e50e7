#!/bin/sh
# tools/test-stages with every stage replaced by a stub: a failing stage
# (the Linux suite, here) must not keep the later ones from running, the
# summary names each with its result, and the run fails; with every stage
# passing it passes.
#   check-test-stages.sh SOURCE_DIR
set -eu

fail() { echo "check-test-stages: FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/tools" "$work/bin"
cp "$1/tools/test-stages" "$work/tree/tools/"
for stub in sanitized-tests windows-tests web-tests; do
    printf '#!/bin/sh\necho ran %s >>"%s/ran"\nexit "${FAIL_%s:-0}"\n' "$stub" "$work" "$(echo "$stub" | tr a-z- A-Z_)" \
        >"$work/tree/tools/$stub"
    chmod +x "$work/tree/tools/$stub"
done
for tool in cmake ctest; do
    printf '#!/bin/sh\necho ran %s >>"%s/ran"\nexit "${FAIL_LINUX:-0}"\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

status=0
PATH="$work/bin:$PATH" FAIL_LINUX=2 FAIL_WINDOWS_TESTS=1 sh "$work/tree/tools/test-stages" >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ "$status" -ne 0 ] || fail "a failing stage left the run passing"
for stage in sanitized-tests windows-tests web-tests; do
    grep -qx "ran $stage" "$work/ran" || fail "$stage did not run after the Linux suite failed"
done
grep -Eq '^linux +FAILED \(exit code 2\)' "$work/out" || fail "the summary does not give the Linux suite's failure"
grep -Eq '^sanitizer +passed' "$work/out" || fail "the summary does not give the sanitizer's result"
grep -Eq '^windows +FAILED \(exit code 1\)' "$work/out" || fail "the summary does not give the Windows failure"
grep -Eq '^web +passed' "$work/out" || fail "the summary does not give the web's result"

PATH="$work/bin:$PATH" sh "$work/tree/tools/test-stages" >"$work/out" 2>&1 || fail "every stage passed, yet the run failed"
echo "check-test-stages: every stage ran, each in the summary"
