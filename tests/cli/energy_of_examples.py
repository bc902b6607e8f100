#!/usr/bin/env python3
"""The electric energy smeltwise-cli reports for the charge of each example sheet, against the
estimate worked out here from the sheet's own analyses: the contributions of each charged
material, the recoveries of a typical furnace, the coefficients per product. Also: the terms add
up to the total, and a price gives its cost. Usage: energy_of_examples.py SMELTWISE_CLI EXAMPLES_DIR WORK_DIR"""
import json
import math
import os
import subprocess
import sys

MW = {"MnO": 0.7744509289802363, "MnO2": 0.6319215993006511, "Fe2O3": 0.6994176216419312,
      "FeO": 0.7772983506159092, "SiO2": 0.46742115336606477}
STOICH = {"MnO": 0.21842804616112707, "MnO2": 0.43685609232225414, "Fe2O3": 0.32232070910556004,
          "FeO": 0.21488047273704003, "SiO2": 0.8545486914723162}
COEFFICIENTS = {
    "HC FeMn": dict(mn=1389, mno2=-749, feo=803, fe2o3=-62, si=6820, slag=510, metal=410,
                    water=830, ore_vm=1130, excess_carbon=4100, loss=350),
    "HC SiMn": dict(mn=1389, mno2=-749, feo=803, fe2o3=-62, si=6820, slag=560, metal=500,
                    water=830, ore_vm=1130, excess_carbon=4100, loss=450),
}
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def number(row, key):
    text = row.get(key, "")
    return float(text) / 100 if str(text).strip() else 0.0


def recoveries(product, targets):
    if product == "HC FeMn":
        return {"Mn": 0.82, "Fe": 0.9, "Si": 0.1}
    mn, si = float(targets["Mn %"]), float(targets["Si %"])
    return {"Mn": 0.92 if mn >= 64 else 0.9 if mn >= 60 else 0.88,
            "Fe": 0.9,
            "Si": 0.6 if si >= 16 else 0.57 if si >= 15 else 0.54 if si >= 14 else 0.5}


def per_mt(row, ore, R, c):
    """kWh of each term for one tonne of the material as charged."""
    moi = number(row, "Mois%" if ore else "Moi %")
    wet = max(0.0, 1 - moi)
    ash = number(row, "Ash %")
    mult = ash if not ore and ash > 0.001 else 1.0
    mn_mno = number(row, "MnO %") * MW["MnO"] * wet if ore else 0.0
    mn_mno2 = number(row, "MnO2 %") * MW["MnO2"] * wet if ore else 0.0
    fe_feo = number(row, "FeO %") * mult * MW["FeO"] * wet
    fe_fe2o3 = number(row, "Fe2O3 %") * mult * MW["Fe2O3"] * wet
    sio2 = number(row, "SiO2 %") * mult * wet
    si = sio2 * MW["SiO2"]
    lime = (number(row, "CaO %") + number(row, "MgO %")) * mult * wet
    alumina = number(row, "Al2O3 %") * mult * wet
    carbon = number(row, "FC %") * wet
    reduction = (STOICH["MnO"] * mn_mno * R["Mn"] + STOICH["MnO2"] * mn_mno2 * R["Mn"]
                 + STOICH["FeO"] * fe_feo * R["Fe"] + STOICH["Fe2O3"] * fe_fe2o3 * R["Fe"]
                 + STOICH["SiO2"] * si * R["Si"])
    slag = (lime + alumina + sio2 - si * R["Si"] / MW["SiO2"]
            + (1 - R["Fe"]) * (fe_feo + fe_fe2o3) / MW["FeO"]
            + (1 - R["Mn"]) * (mn_mno + mn_mno2) / MW["MnO"])
    vm = number(row, "VM%") if ore else 0.0
    return {"mn_reduction": c["mn"] * R["Mn"] * (mn_mno + mn_mno2),
            "mno2_credit": c["mno2"] * mn_mno2,
            "fe_reduction": c["feo"] * R["Fe"] * fe_feo + c["fe2o3"] * R["Fe"] * fe_fe2o3,
            "si_reduction": c["si"] * R["Si"] * si,
            "slag": c["slag"] * slag,
            "water": c["water"] * min(max(moi, 0.0), 1.0),
            "ore_volatiles": c["ore_vm"] * vm * wet,
            "excess_carbon": c["excess_carbon"] * (carbon - reduction),
            "reduction_carbon": reduction, "carbon": carbon}


def solve(cli, sheet, work, name):
    path = os.path.join(work, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(sheet, f)
    run = subprocess.run([cli, "solve", path, "--json"], capture_output=True, text=True)
    check(run.returncode == 0, f"{name}: exit {run.returncode}: {run.stdout[-300:]}")
    return json.loads(run.stdout)


def expected_energy(sheet, doc):
    product = sheet["product"]
    c = COEFFICIENTS[product]
    R = recoveries(product, sheet["targets"])
    rows = {r["Ore Name"]: (r, True) for r in sheet.get("ores", [])}
    rows.update({r["Reductants & Fluxs Names"]: (r, False)
                 for r in sheet.get("reductants_fluxes", [])})
    T = doc["total_mt"]
    terms = dict.fromkeys(doc["energy"]["terms"], 0.0)
    carbon = need = 0.0
    for line in doc["lines"]:
        row, ore = rows[line["name"]]
        e = per_mt(row, ore, R, c)
        for key in terms:
            terms[key] += e.get(key, 0.0) * line["weight"]
        carbon += e["carbon"] * line["weight"]
        need += e["reduction_carbon"] * line["weight"]
    c_metal = T * doc["targets"]["C"] / 100
    terms["metal"] = T * c["metal"]
    terms["losses"] = T * c["loss"]
    terms["excess_carbon"] -= c["excess_carbon"] * c_metal
    return terms, carbon / (1.15 * need + c_metal)


def close(a, b):
    return math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-6)


def main():
    cli, examples, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    for name in ("hc_femn", "hc_simn"):
        with open(os.path.join(examples, name + ".json"), encoding="utf-8") as f:
            sheet = json.load(f)
        doc = solve(cli, sheet, work, name)
        energy = doc["energy"]
        terms, ratio = expected_energy(sheet, doc)
        for key, value in terms.items():
            check(close(energy["terms"][key], value),
                  f"{name}: {key} {energy['terms'][key]} against {value} worked out here")
        check(close(sum(energy["terms"].values()), energy["kwh"]), f"{name}: terms add up")
        check(close(energy["kwh_per_mt"], energy["kwh"] / doc["total_mt"]), f"{name}: per MT")
        check(energy["price_per_kwh"] is None and energy["cost"] is None, f"{name}: no price")
        print(f"{name}: {energy['kwh_per_mt']:.1f} kWh per MT, carbon {ratio:.3f} x the need")

        # A price is the cost of every kWh, and the priced charge's terms are those worked out
        # here for it.
        priced = dict(sheet, furnace={"energy": {"price_per_kwh": 0.08}})
        doc = solve(cli, priced, work, name + "_priced")
        energy = doc["energy"]
        check(energy["price_per_kwh"] == 0.08, f"{name}: price {energy['price_per_kwh']}")
        check(close(energy["cost"], 0.08 * energy["kwh"]), f"{name}: energy cost")
        terms, _ = expected_energy(priced, doc)
        for key, value in terms.items():
            check(close(energy["terms"][key], value), f"{name} priced: {key}")
    if failures:
        print("energy does not match:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
