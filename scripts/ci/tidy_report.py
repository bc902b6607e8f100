"""Reads the clang-tidy output of the tidy stage and decides it: every finding fails the stage
unless it lies in a library header listed in tidy.supp; a clang-tidy run that failed without a
finding (a crash, a missing file) fails it too.

Usage: tidy_report.py ROOT LOGDIR   (LOGDIR holds NAME.log and NAME.rc per translation unit)
"""
import os
import re
import sys

DIAGNOSTIC = re.compile(r"^(?P<path>\S.*?):\d+:\d+: (?:warning|error): .* \[(?P<checks>[^\]]+)\]$")


def suppressions(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                header, check = line.split()
                entries.append((re.compile(header), check))
    return entries


def main():
    root, logdir = os.path.realpath(sys.argv[1]), sys.argv[2]
    supp = suppressions(os.path.join(root, "scripts", "ci", "tidy.supp"))
    failed = False
    suppressed = 0
    for name in sorted(n for n in os.listdir(logdir) if n.endswith(".log")):
        with open(os.path.join(logdir, name), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        with open(os.path.join(logdir, name[:-4] + ".rc"), encoding="utf-8") as f:
            rc = int(f.read().strip() or 1)
        findings = 0
        block, keep = [], False
        for line in lines + [None]:
            match = DIAGNOSTIC.match(line) if line is not None else None
            if line is None or match:
                if keep:
                    print("\n".join(block))
                block, keep = [], False
                if line is None:
                    break
                findings += 1
                path = os.path.realpath(match["path"])
                check = match["checks"].split(",")[0]
                ours = path.startswith(root + os.sep)
                if not ours and any(h.search(path) and c == check for h, c in supp):
                    suppressed += 1
                else:
                    keep = failed = True
            if block or match:
                block.append(line)
        if rc != 0 and findings == 0:
            print("\n".join(lines))
            failed = True
    if suppressed:
        print(f"({suppressed} findings in library headers listed in scripts/ci/tidy.supp)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
