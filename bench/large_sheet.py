#!/usr/bin/env python3
"""Writes a sheet of COUNT materials grown from an example sheet: the example's rows first, then
copies whose analyses and costs are varied by up to 3 % (three decimals, as the grid takes them),
alternately ores and reductants/fluxes. Used to time the CLI on large sheets:

    python3 bench/large_sheet.py examples/hc_femn.json 1000 > /tmp/large.json
    /usr/bin/time -f "%e s %M KB" build/smeltwise-cli solve /tmp/large.json > /dev/null
"""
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
    source, count = sys.argv[1], int(sys.argv[2])
    sheet = json.load(open(source, encoding="utf-8"))
    rng = random.Random(20261215)
    ores, rfs = sheet["ores"], sheet["reductants_fluxes"]
    extra = max(0, count - len(ores) - len(rfs))
    sheet["ores"] = ores + grown(ores, "Ore Name", (extra + 1) // 2, 0, rng)
    sheet["reductants_fluxes"] = rfs + grown(rfs, "Reductants & Fluxs Names", extra // 2, 0, rng)
    json.dump(sheet, sys.stdout, indent=2, ensure_ascii=False)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
