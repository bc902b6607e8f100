#!/usr/bin/env python3
"""Writes a sheet of COUNT materials grown from an example sheet: the example's rows first, then
copies whose analyses and costs are varied by up to 3 % (three decimals, as the grid takes them),
alternately ores and reductants/fluxes. Used to time the CLI on large sheets:

    python3 bench/large_sheet.py examples/hc_femn.json 1000 > /tmp/large.json
    /usr/bin/time -f "%e s %M KB" build/smeltwise-cli solve /tmp/large.json > /dev/null

--ores N and --rfs N set each grid's row count instead (5000 is the most a grid takes), and
--min MT and --max MT put that minimum and maximum on every row in the "limits" section. The
largest sheet accepted, whose minimums break the Si ceiling so that --why has a conflict of
some two thousand limits to explain:

    python3 bench/large_sheet.py examples/hc_femn.json --ores 5000 --rfs 5000 \\
        --min 0.001 --max 0.5 > /tmp/largest.json
"""
import argparse
import json
import random
import sys


def grown(rows, name_key, count, start, rng):
    out = []
    for i in range(count):
        row = dict(rows[i % len(rows)])
        row[name_key] = f"{row[name_key]} #{start + i}"
        for key, text in row.items():
            if key == name_key or text == "":
                continue
            value = min(float(text) * rng.uniform(0.97, 1.03), 999.999)
            row[key] = f"{value:.3f}"
        out.append(row)
    return out


def main():
    parser = argparse.ArgumentParser(description="Writes a large sheet grown from an example.")
    parser.add_argument("source")
    parser.add_argument("count", type=int, nargs="?", help="materials in all, split alternately")
    parser.add_argument("--ores", type=int, help="ore rows (instead of COUNT)")
    parser.add_argument("--rfs", type=int, help="reductant/flux rows (instead of COUNT)")
    parser.add_argument("--min", type=float, help="minimum MT on every row")
    parser.add_argument("--max", type=float, help="maximum MT on every row")
    args = parser.parse_args()

    sheet = json.load(open(args.source, encoding="utf-8"))
    rng = random.Random(20261215)
    ores, rfs = sheet["ores"], sheet["reductants_fluxes"]
    if args.ores is None and args.rfs is None:
        if args.count is None:
            parser.error("give COUNT or --ores and --rfs")
        extra = max(0, args.count - len(ores) - len(rfs))
        extra_ores, extra_rfs = (extra + 1) // 2, extra // 2
    else:
        extra_ores = max(0, (args.ores if args.ores is not None else len(ores)) - len(ores))
        extra_rfs = max(0, (args.rfs if args.rfs is not None else len(rfs)) - len(rfs))
    sheet["ores"] = ores + grown(ores, "Ore Name", extra_ores, 0, rng)
    sheet["reductants_fluxes"] = rfs + grown(rfs, "Reductants & Fluxs Names", extra_rfs, 0, rng)
    if args.min is not None or args.max is not None:
        limit = {}
        if args.min is not None:
            limit["min_mt"] = args.min
        if args.max is not None:
            limit["max_mt"] = args.max
        sheet["limits"] = {
            "ores": [dict(limit) for _ in sheet["ores"]],
            "reductants_fluxes": [dict(limit) for _ in sheet["reductants_fluxes"]],
        }
    json.dump(sheet, sys.stdout, indent=2, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
