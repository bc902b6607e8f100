"""Reads the workbook of smeltwise-cli back with openpyxl and checks it against the CSV report and
the JSON document of the same run: every cell's type, value and number format, the bold rows,
the worksheet's name, the title block above the report (product, sheet, date, method), column
titles aligned as the values below them, column widths that fit, material names that a
spreadsheet would take for formulas or numbers coming back as the very same text, the groups
below the report (the slag's oxide shares, today's charge, the settings that differ, the
warnings, the objective) and a page set-up that prints upright on one page.

usage: xlsx_read_back.py CLI EXAMPLES_FOLDER WORKDIR
Runs hc_femn.json with its charged materials renamed (see RENAMED), hc_simn.json as it is, and
hc_femn.json with today's charge and a furnace setting that differs (see TODAY).
"""

import csv
import json
import math
import os
import re
import subprocess
import sys

try:
    import openpyxl
except ImportError:
    sys.exit("python3-openpyxl is not installed (scripts/install-deps.sh test installs it)")

# The example's six charged materials renamed to texts a spreadsheet would not keep as typed.
RENAMED = {
    "Karoo Ridge high-grade oxide": "=1+2",
    "Namaqua Flats carbonate ore": '+A1 Mn-\u00d8re, "Grube"',
    "Pilbara Gate ferruginous ore": "-5",
    "Volta Coast siliceous ore": "@x",
    "Metallurgical coke 40-80 mm": "0012",
    "Dolomite": "1e5",
}
# Today's charge for the HC FeMn example and a Mn recovery that differs from the default.
TODAY = {
    "limits": {"ores": [{"current_mt": 0.6}, {"current_mt": 0.6}, {"current_mt": 0.2}, {}],
               "reductants_fluxes": [{"current_mt": 0.5}, {}, {"current_mt": 0.2}, {}, {}],
               "production_mt_per_month": 12000},
    "furnace": {"recovery": {"Mn": 0.8}},
}
NUMBER = re.compile(r"^-?\d+\.(\d+)$")
DATE = re.compile(r"^Date: \d{4}-\d\d-\d\d \d\d:\d\d$")
BOLD_TITLES = {"METAL COMPOSITION", "SLAG CHEMISTRY", "MATERIAL BALANCE", "Element", "Material",
               "Grand Total"}

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def close(a, b):
    # The workbook keeps 16 significant digits, as the file format's writers do.
    return math.isclose(a, b, rel_tol=1e-15, abs_tol=1e-300)


def check_example(cli, example, renamed, extra_keys=None):
    with open(example, encoding="utf-8") as f:
        sheet = json.load(f)
    sheet.update(extra_keys or {})
    for group in ("ores", "reductants_fluxes"):
        for row in sheet.get(group, []):
            for key in ("Ore Name", "Reductants & Fluxs Names"):
                if row.get(key) in renamed:
                    row[key] = renamed[row[key]]
    with open("sheet.json", "w", encoding="utf-8") as f:
        json.dump(sheet, f, ensure_ascii=False)
    for old in ("report.csv", "report.xlsx"):
        if os.path.exists(old):
            os.remove(old)

    run = subprocess.run([cli, "solve", "sheet.json", "--json", "--why", "--csv", "report.csv",
                          "--xlsx", "report.xlsx"], capture_output=True)
    if run.returncode != 0:
        sys.exit(f"smeltwise-cli exit code {run.returncode}\n{run.stderr.decode(errors='replace')}")
    doc = json.loads(run.stdout)
    with open("report.csv", encoding="utf-8", newline="") as f:
        csv_rows = list(csv.reader(f))

    book = openpyxl.load_workbook("report.xlsx")
    check(book.sheetnames == [doc["product"]], f"sheet names {book.sheetnames}")
    ws = book[book.sheetnames[0]]
    check(ws.max_row > len(csv_rows), f"{ws.max_row} rows, the CSV report alone has {len(csv_rows)}")
    off = check_title_block(ws, doc)

    widest = {}
    for r, csv_row in enumerate(csv_rows, start=1):
        bold = bool(csv_row) and csv_row[0] in BOLD_TITLES
        header = bool(csv_row) and csv_row[0] in ("Element", "Material")
        for c in range(1, max(ws.max_column, len(csv_row)) + 1):
            cell = ws.cell(row=r + off, column=c)
            if header and c <= len(csv_row) and csv_row[c - 1]:
                # A column title over numbers stands right, as they do; the names' stands left.
                check((cell.alignment.horizontal == "right") == (c > 1),
                      f"{cell.coordinate}: aligned {cell.alignment.horizontal}")
            text = csv_row[c - 1] if c <= len(csv_row) else ""
            where = f"{cell.coordinate} ({text!r})"
            if text == "":
                check(cell.value is None, f"{where}: expected empty, found {cell.value!r}")
                continue
            number = NUMBER.match(text) if c > 1 else None
            if number:
                decimals = len(number.group(1))
                check(cell.data_type == "n", f"{where}: type {cell.data_type}, expected a number")
                check(isinstance(cell.value, (int, float)) and f"{cell.value:.{decimals}f}" == text,
                      f"{where}: value {cell.value!r} does not show as {text}")
                check(cell.number_format == "0." + "0" * decimals,
                      f"{where}: number format {cell.number_format!r}")
            else:
                # The CSV guards a formula-like name with an apostrophe; the workbook needs none.
                expected = text[1:] if text[:1] == "'" and text[1:2] in ("=", "+", "-", "@") else text
                check(cell.data_type == "s", f"{where}: type {cell.data_type}, expected text")
                check(cell.value == expected, f"{where}: {cell.value!r}, expected {expected!r}")
            check(bool(cell.font.b) == bold, f"{where}: bold {cell.font.b}, expected {bold}")
            widest[cell.column_letter] = max(widest.get(cell.column_letter, 0), len(text))
    for letter, width in widest.items():
        shown = ws.column_dimensions[letter].width
        check(shown is not None and shown >= width, f"column {letter}: width {shown} < {width}")

    # The cells against the charge itself, at full precision.
    values = {ws.cell(row=r, column=1).value: r for r in range(off + 1, off + len(csv_rows) + 1)}
    assessment = doc["assessment"]
    for element in ("Mn", "Fe", "Si", "C", "P", "S"):
        r = values[element]
        check(close(ws.cell(row=r, column=3).value, assessment["achieved"][element]),
              f"achieved {element}")
        # The Fe target is the achieved Fe the results wrote back with three decimals.
        target = (float(f"{assessment['achieved']['Fe']:.3f}") if element == "Fe"
                  else doc["targets"][element])
        check(close(ws.cell(row=r, column=2).value, target), f"target {element}")
    for label, key in (("Total Slag (MT)", "slag_mass"), ("Slag/Metal Ratio", "slag_metal_ratio"),
                       ("Basicity", "basicity"), ("Mn/Fe Ratio (Ores Blend)", "mn_fe_ratio"),
                       ("MnO in Slag (%)", "mno_in_slag_pct")):
        check(close(ws.cell(row=values[label], column=2).value, assessment[key]), label)
    first = values["Material"] + 1
    for i, line in enumerate(doc["lines"]):
        r = first + i
        check(ws.cell(row=r, column=1).value == line["name"], f"line {i + 1}: name")
        for c, key in ((2, "weight"), (3, "cost_per_mt"), (4, "total_cost")):
            check(close(ws.cell(row=r, column=c).value, line[key]), f"line {i + 1}: {key}")
    check(close(ws.cell(row=values["Grand Total"], column=4).value, assessment["grand_total"]),
          "grand total")
    if renamed:
        names = [ws.cell(row=first + i, column=1).value for i in range(len(doc["lines"]))]
        check(sorted(names) == sorted(renamed.values()), f"charged names {names}")
    check_groups(ws, off + len(csv_rows), doc)
    check_page(ws)
    print(f"{os.path.basename(example)}: workbook of {ws.max_row} rows, sheet {ws.title!r}")


def check_title_block(ws, doc):
    """The rows above the report: its title, the product, the sheet, the date and the method,
    then an empty row. Returns how many rows they take."""
    texts = [ws.cell(row=r, column=1).value for r in range(1, 7)]
    check(texts[0] == "SMELTWISE CHARGE REPORT" and ws.cell(row=1, column=1).font.b,
          f"title {texts[0]!r}")
    check(texts[1] == f"Product: {doc['product']}", f"title block product {texts[1]!r}")
    check(texts[2] == "Sheet: sheet.json", f"title block sheet {texts[2]!r}")
    check(bool(texts[3]) and DATE.match(texts[3]), f"title block date {texts[3]!r}")
    method = ("Method: greedy fallback (rule-based)" if doc["backend"] == "greedy"
              else f"Method: LP backend {doc['backend']}")
    check(texts[4] == method, f"title block method {texts[4]!r}")
    check(texts[5] is None, f"row 6 not empty: {texts[5]!r}")
    for r in range(2, 6):
        check(f"A{r}:D{r}" in {str(m) for m in ws.merged_cells.ranges}, f"row {r} not merged")
    return 6


def check_groups(ws, report_rows, doc):
    """The rows below the report: each group after an empty row, titled in bold."""
    titles = {}
    for r in range(report_rows + 1, ws.max_row + 1):
        value = ws.cell(row=r, column=1).value
        if ws.cell(row=r, column=1).font.b and value and value.isupper():
            titles[value] = r
            check(all(ws.cell(row=r - 1, column=c).value is None for c in range(1, 5)),
                  f"row {r - 1}: not empty before the group {value!r}")
    expected = ["SLAG OXIDES", "ELECTRIC ENERGY"]
    if "current" in doc:
        expected.append("AGAINST TODAY'S CHARGE")
    if "furnace_settings" in doc:
        expected.append("FURNACE SETTINGS (DIFFERING FROM THE DEFAULTS)")
    if "WARNINGS" in titles:
        expected.append("WARNINGS")
    expected.append("OBJECTIVE (WHAT THE OPTIMISER WEIGHED)")
    check(list(titles) == expected, f"groups {list(titles)}")

    r = titles.get("SLAG OXIDES", 0) + 1
    check([ws.cell(row=r, column=c).value for c in (1, 2)] == ["Oxide", "Share %"], "oxide header")
    for i, (oxide, share) in enumerate(doc["assessment"]["oxide_shares_pct"].items(), start=1):
        check(ws.cell(row=r + i, column=1).value == oxide, f"oxide row {i}")
        check(close(ws.cell(row=r + i, column=2).value, share), f"share of {oxide}")
        check(ws.cell(row=r + i, column=2).number_format == "0.00", f"format of {oxide}")

    # The energy's figures and terms, as numbers, against the JSON document of the same run.
    energy = doc["energy"]
    r = titles["ELECTRIC ENERGY"] + 1
    rows = {ws.cell(row=k, column=1).value: k for k in range(r, ws.max_row + 1)}
    for label, value in (("kWh per MT of metal", energy["kwh_per_mt"]),
                         ("kWh in all", energy["kwh"])):
        k = rows.get(label)
        check(k and close(ws.cell(row=k, column=2).value, value), f"energy {label}")
        check(k and ws.cell(row=k, column=2).number_format == "0.0", f"format of {label}")
    k = rows.get("Mn reduction")
    check(k and close(ws.cell(row=k, column=2).value, energy["terms"]["mn_reduction"]),
          "Mn reduction kWh")

    if "current" in doc:
        current = doc["current"]
        r = titles["AGAINST TODAY'S CHARGE"] + 1
        rows = {ws.cell(row=k, column=1).value: k for k in range(r, ws.max_row + 1)}
        # Today's lines first, as the command-line report lists them, then the figures.
        check(ws.cell(row=r, column=1).value == "Material", "today's lines header")
        for i, line in enumerate(current["lines"]):
            check(ws.cell(row=r + 1 + i, column=1).value == line["name"], f"today's {line['name']}")
            check(close(ws.cell(row=r + 1 + i, column=2).value, line["weight"]),
                  f"today's weight of {line['name']}")
        r += 1 + len(current["lines"])
        check(ws.cell(row=r, column=2).value == "Today", "today's header")
        k = rows.get("Total Cost")
        check(k and close(ws.cell(row=k, column=2).value, current["total_cost"]), "today's cost")
        check(k and close(ws.cell(row=k, column=3).value, doc["assessment"]["grand_total"]),
              "optimised cost")
        for element in ("Mn", "Fe", "Si", "C", "P", "S"):
            k = rows.get(f"{element} %")
            check(k and close(ws.cell(row=k, column=2).value,
                              current["assessment"]["achieved"][element]), f"today's {element}")
        k = rows.get("Saving per MT of metal")
        check(k and close(ws.cell(row=k, column=2).value, current["saving_per_mt"]), "saving")
        k = rows.get("Saving per month")
        check(k and close(ws.cell(row=k, column=2).value, current["saving_per_month"]),
              "saving per month")

    sentences = []
    for title in ("FURNACE SETTINGS (DIFFERING FROM THE DEFAULTS)", "WARNINGS"):
        if title not in titles:
            continue
        r = titles[title] + 1
        while r <= ws.max_row and ws.cell(row=r, column=1).value is not None:
            sentences.append(ws.cell(row=r, column=1).value)
            # A sentence wraps across the report's four columns instead of widening the first.
            check(f"A{r}:D{r}" in {str(m) for m in ws.merged_cells.ranges}, f"row {r} not merged")
            check(ws.cell(row=r, column=1).alignment.wrap_text, f"row {r} does not wrap")
            r += 1
    for setting in doc.get("furnace_settings", []):
        check(setting in sentences, f"setting {setting!r} missing")

    # What the optimiser weighed: the terms in the report's four columns, adding up to the why's
    # total, then its sentences wrapped across them.
    objective = doc["why"]["objective"]
    r = titles["OBJECTIVE (WHAT THE OPTIMISER WEIGHED)"] + 1
    check(ws.cell(row=r, column=3).value == "Cost", "objective header")
    rows = {}
    r += 1
    while r <= ws.max_row and ws.cell(row=r, column=3).value is not None:
        rows[ws.cell(row=r, column=1).value] = ws.cell(row=r, column=3).value
        check(ws.cell(row=r, column=5).value is None, f"row {r}: wider than the report")
        r += 1
    check(math.isclose(rows.get("Materials", math.nan), doc["total_cost"], rel_tol=1e-12),
          "objective's materials against the charge's cost")
    check(close(rows.get("Total", math.nan), objective["total"]), "objective's total")
    terms = [v for k, v in rows.items() if k != "Total"]
    check(math.isclose(sum(terms), objective["total"], rel_tol=1e-12), "terms add up")
    check(ws.cell(row=r, column=1).value is not None and
          ws.cell(row=r, column=1).value.startswith("Objective: "), f"row {r}: objective's sentence")
    check(f"A{r}:D{r}" in {str(m) for m in ws.merged_cells.ranges}, f"row {r} not merged")


def check_page(ws):
    """Printed upright, one page wide and, for a charge of the examples' size, one page tall."""
    check(ws.page_setup.orientation == "portrait", f"orientation {ws.page_setup.orientation}")
    check(ws.sheet_properties.pageSetUpPr is not None and ws.sheet_properties.pageSetUpPr.fitToPage,
          "not fitted to the page")
    # One page wide is the file format's default: a writer may leave the attribute out.
    check(ws.page_setup.fitToWidth in (None, 1, "1"), f"fit to width {ws.page_setup.fitToWidth}")
    check(ws.page_setup.fitToHeight in (None, 1, "1"), f"fit to height {ws.page_setup.fitToHeight}")


def main():
    cli, examples, workdir = sys.argv[1:4]
    os.makedirs(workdir, exist_ok=True)
    os.chdir(workdir)
    check_example(cli, os.path.join(examples, "hc_femn.json"), RENAMED)
    check_example(cli, os.path.join(examples, "hc_simn.json"), {})
    check_example(cli, os.path.join(examples, "hc_femn.json"), {}, TODAY)
    if failures:
        sys.exit("workbook does not match:\n  " + "\n  ".join(failures))


if __name__ == "__main__":
    main()
