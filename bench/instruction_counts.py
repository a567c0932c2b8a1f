#!/usr/bin/env python3
"""Counts callgrind's instructions per call for the core rows and judges their targets.

   instruction_counts.py BUILD_DIR [CALLS]

Runs BUILD_DIR/bench/vorlune_bench --instructions=CALLS under callgrind on the core rows of both
workloads of amounts. Each row dumps its counts once, named after the row; the count over the
CALLS calls divided by CALLS is the row's figure (the loop around the calls adds a few
instructions a call to every row alike). Counts repeat exactly from run to run, which timings
on a shared machine do not. Prints a table and the verdicts; exits 0 even on a miss, like the
timing table.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

# The rows counted, in table order; each id runs on both workloads of amounts.
CORE_ROWS = [
    ("icu_currency", "ICU spellout, currency job (for reference)"),
    ("floor", "floor: read the two integers, make, copy and free the words"),
    ("receiver_floor", "floor of the receiver forms"),
    ("v2_fchange_currency", "v2 fchange, currency mode"),
    ("v1_fChange_cheque", "v1 fChange, cheque form"),
    ("v2_receiver_currency", "v2 fchange, receiver form"),
    ("v1_receiver_cheque", "v1 fChange, receiver form"),
    ("v2_buffer_currency", "v2 fchange, caller's buffer form"),
    ("v1_buffer_cheque", "v1 fChange, caller's buffer form"),
]
WORKLOADS = ["amounts", "payments"]

# The most instructions a call may take, judged on the amounts.
TARGETS = [
    ("v2_fchange_currency", 550),
    ("v1_fChange_cheque", 550),
    ("v2_receiver_currency", 350),
    ("v1_receiver_cheque", 350),
    ("v2_buffer_currency", 300),
    ("v1_buffer_cheque", 300),
]


def count(build, calls):
    """{"<workload>/<id>": instructions per call} from one callgrind run."""
    program = os.path.join(build, "bench", "vorlune_bench")
    pattern = "^(%s)/(%s)(/|$)" % ("|".join(WORKLOADS), "|".join(row for row, _ in CORE_ROWS))
    with tempfile.TemporaryDirectory(prefix="vorlune-callgrind-") as directory:
        out = os.path.join(directory, "callgrind.out")
        command = ["valgrind", "--tool=callgrind", "--instr-atstart=no",
                   "--callgrind-out-file=" + out, program, "--instructions=%d" % calls,
                   "--benchmark_filter=" + pattern]
        result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stderr[-4000:])
            raise SystemExit("instruction_counts.py: the run under callgrind failed")
        counts = {}
        for dump in glob.glob(out + "*"):
            row = None
            total = None
            with open(dump, encoding="utf-8", errors="replace") as lines:
                for line in lines:
                    found = re.match(r"desc: Trigger: Client Request: (\S+)", line)
                    if found:
                        row = found.group(1)
                    found = re.match(r"(?:summary|totals): (\d+)", line)
                    if found:
                        total = int(found.group(1))
            if row is not None and total is not None:
                counts[row] = total / calls
        return counts


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit("usage: instruction_counts.py BUILD_DIR [CALLS]")
    calls = int(sys.argv[2]) if len(sys.argv) == 3 else 20000
    counts = count(sys.argv[1], calls)
    print("Instructions per call (callgrind, %d calls per row on the first %d numbers of each "
          "workload):\n" % (calls, calls))
    print("| contender | amounts | payments |")
    print("|---|---:|---:|")
    for row, label in CORE_ROWS:
        cells = ["%.0f" % counts[w + "/" + row] if w + "/" + row in counts else "n/a"
                 for w in WORKLOADS]
        print("| %s | %s |" % (label, " | ".join(cells)))
    print("\nTargets (instructions per call on the amounts):")
    for row, most in TARGETS:
        figure = counts.get("amounts/" + row)
        if figure is None:
            print("  n/a   %s: not in this run" % row)
            continue
        verdict = "PASS" if figure <= most else "MISS"
        print("  %s  %s: %.0f instructions (need at most %d); payments %s" %
              (verdict, row, figure, most,
               "%.0f" % counts["payments/" + row] if "payments/" + row in counts else "n/a"))


if __name__ == "__main__":
    main()
