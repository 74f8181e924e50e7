#!/bin/sh
# A seeded run of one libFuzzer program, for CTest:
#   run-fuzzer.sh FUZZER WORKDIR [SEED_DIR_OR_FILE...]
# The work folder is emptied, the seeds copied into it, and the fuzzer runs
# there for FUZZ_SECONDS (4) from seed FUZZ_SEED (1); what it finds stays in
# the work folder, and a crash leaves crash-* beside it. A longer run is the
# same command with more seconds (see the README).
set -eu
FUZZER=$1
WORK=$2
shift 2
rm -rf "$WORK"
mkdir -p "$WORK/corpus"
for seed in "$@"; do
    if [ -d "$seed" ]; then cp "$seed"/* "$WORK/corpus/"; else cp "$seed" "$WORK/corpus/"; fi
done
DICT=
if [ -f "$FUZZER.dict" ]; then DICT="-dict=$FUZZER.dict"; fi
cd "$WORK"
exec "$FUZZER" -seed="${FUZZ_SEED:-1}" -max_total_time="${FUZZ_SECONDS:-4}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 $DICT corpus
