#!/usr/bin/env python3
"""Reads ctest's JUnit report and sorts the failed tests into two kinds.

Wine now and then fails to start a process at all: such a test ends within a fraction
of a second having printed nothing of GoogleTest's. Only those may run once more; any
other failure is a real one.

  failed_starts.py REPORT.xml   prints a ctest -R pattern naming the failed starts and
                                exits 0; exits 1 (naming them) when a failure is real.
"""
import re
import sys
import xml.etree.ElementTree as ET

QUICK_SECONDS = 0.3


def is_failed_start(seconds, output):
    return seconds < QUICK_SECONDS and "[ RUN      ]" not in output and "Google Test" not in output


def main(report):
    starts, real = [], []
    for case in ET.parse(report).getroot().iter("testcase"):
        if case.get("status") not in ("fail", "failed"):
            continue
        out = case.find("system-out")
        output = out.text or "" if out is not None else ""
        name = case.get("name", "")
        (starts if is_failed_start(float(case.get("time", "0") or 0), output) else real).append(name)
    if real:
        print("Failed: " + ", ".join(real), file=sys.stderr)
        return 1
    print("|".join("^" + re.escape(n) + "$" for n in starts))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
