/*
 * Joins the usage, two long literal texts and the duplex command's own help into the full help of
 * the program. Nothing in the literals is worked out from the code they describe: option names,
 * ranges, defaults, JSON keys and exit codes are typed by hand, so a change to one of them
 * elsewhere reaches the user when this text is changed too. The duplex section is fetched by a
 * call, so the full help and that command's own help have the same wording.
 */
#include "cli/help_text.hpp"

#include "cli/duplex_command.hpp"

namespace smeltwise::cli {

// Puts the text together anew at each call and returns it by value, so the caller owns it and
// there is no shared state. The order of the joined pieces is the order the reader sees: options,
// output and Reconcile in the first literal, then duplex, then Sweep, Scenarios, the sheet file
// and the exit codes in the second. A section for another command can be typed into a literal or,
// like duplex, come from a function called at its place, which suits a text that is also printed
// alone.
std::string help_text() {
  // The usage is made a std::string first because two character arrays cannot be added with +. The
  // literals are raw, so "\r" or "\xNN" in the last paragraph prints as a backslash and letters,
  // and the line breaks next to the parentheses count: the first literal ends with an empty line
  // before the duplex heading, and the second opens with a break that, after the closing break of
  // the duplex text, leaves an empty line before "Sweep". A closing parenthesis directly followed
  // by a double quote would end a literal early.
  return std::string(USAGE) + R"(
Plans the cheapest furnace charge for the sheet, exactly as the Calculate button of the
Smeltwise window does, without windows and without the progress animation: the entry rules of
the product, the cost rule, the material table, Fe by difference, the warnings and the carbon
clamp, the LP optimiser (backends SCIP, GLOP, CBC in turn; those not built in are skipped) with
the greedy fallback, and the assessment of the charge.

Options
  --json          print exactly one JSON document on stdout instead of the readable report
                  (with --help: {"status": "ok", "help": this text})
  --csv FILE      also write the CSV report to FILE (as EXPORT TO EXCEL right after the
                  results window opened: the Fe target is the achieved Fe). FILE is replaced
                  once the whole report is written; a failed write leaves it as it was.
                  /dev/stdout, a pipe or a device is written to directly (control
                  characters escaped on a terminal).
  --xlsx FILE     also write the same report as an Excel workbook to FILE, one worksheet
                  named after the product: numbers as number cells with the report's
                  decimals as their format, names as text cells (never formulas). Written
                  like --csv: whole or not at all.
  --csv-semicolon FILE
                  also write the same report as CSV for spreadsheets that take a comma for
                  the decimal mark (as set up in German, French and many other languages):
                  ";" between cells, "," as the decimal mark (such numbers are quoted),
                  UTF-8 with a byte-order mark. Written like --csv: whole or not at all.
  --why           also say why: for an LP charge, the price at which each material left out
                  would enter, the price range over which each material in the charge keeps
                  the charge's make-up, and what one step of each hard window costs (per 0.1 %
                  of Mn, Fe, Si or C, per 0.01 % of P, per 0.01 of basicity, per 0.1 MT of
                  slag; for the sheet's Total MT; a figure that includes the penalty of a
                  missed soft target says so); when no LP charge exists, the windows that
                  break, the nearest values the materials reach, and a set of windows that
                  cannot hold together (a long set told by count and kind, e.g. "1958
                  reductant/flux minimums of 0.001 MT", with the first few named; --json and
                  --why-csv list every member), or, when the LP's cost falls without end,
                  which material a price pays to charge without end. With --json the document
                  gains a "why" section, whose "explanation" also holds "conflict_groups"
                  ([{"kind", "grid", "count", "low_mt", "high_mt", "text"}]) and "unbounded".
  --why-csv FILE  write those tables to FILE as CSV (numbers at full precision)
  --batch KG      also print the batch sheet for the furnace crew: each material's kg per
                  batch as charged (wet, as the scale weighs it) rounded to the scale's
                  step, and dry, in the charge's line order; the batches per MT of metal
                  and for the sheet's Total MT; the rounded batch scaled to one MT of metal,
                  assessed and judged like any charge (a rounding that leaves a window of
                  the furnace is warned). KG is the batch's base: the kg of ores per batch
                  (default) or of the whole batch. With --json the document gains "batch":
                  {"base_kg", "base", "step_kg", "lines" [{"name", "kg", "kg_dry"}],
                  "batches_per_mt", "batches", "assessment" (as the charge's), "warnings"}.
                  A batch that cannot be made (no ore in the charge, every ore rounding to
                  0 kg) is "Batch Error: ..." on stderr and exit code 1.
  --batch-step KG the scale's step (default 5 kg), no larger than the batch
  --batch-base ores|batch
                  what KG weighs: the ores alone (default) or the whole batch
  -v, --verbose   also print the diagnostic lines and the log records on stderr (they go to
                  the log file in any case)
  -h, --help      print this text
  --version       print the program's version (alone on the command line)

Output
  Readable report (default): the furnace settings that differ from the defaults, "Metal
  Composition" (Element, Target %, Achieved %), "Slag Chemistry" (Total Slag, Slag/Metal
  Ratio, Basicity, Mn/Fe, oxide shares of the slag in %), "Electric Energy" (kWh per MT of
  metal, kWh in all, with a price per kWh the energy's cost and the charge cost plus it, and
  each term in kWh and kWh per MT), "Calculated Material Balance"
  (Material, Weight (MT), Cost/MT, Total Cost, Grand Total), "Against Today's Charge" when the
  sheet gives today's charge, the method that found the charge
  and the warnings: the validation warnings, then what looks implausible about the charge
  (carbon charged more than half above the need or short of it, metal elements adding up to
  more than 100.5 % or less than 97 %, a window or soft target of the furnace missed). The Target % column
  shows the target fields as the results window does: the Fe row holds the Fe by difference,
  the C row the C after the clamp.
  JSON (--json), on success:
    {"status": "ok", "product", "backend" (the LP backend id, or "greedy"), "warnings",
     "furnace_settings" (only when a setting differs from its default: the texts listed
     before the readable report),
     "targets" (the target record the optimiser used: Mn, Si, Fe, C, P, S, S.Basicity),
     "total_mt", "lines" ([{"name", "weight", "cost_per_mt", "total_cost"}] in result order;
     a line at a limit of the sheet also has "at_limit": "min", "max" or "stock"),
     "total_cost", "assessment" {"achieved" {Mn, Fe, Si, C, P, S}, "slag_mass",
     "slag_metal_ratio", "basicity", "mn_fe_ratio", "mno_slag_mass", "mno_in_slag_pct",
     "oxides" (MT in the slag), "oxide_shares_pct", "grand_total"},
     "energy" {"kwh", "kwh_per_mt", "price_per_kwh" (null without a price), "cost" (null
     without a price), "terms" {"mn_reduction", "mno2_credit", "fe_reduction",
     "si_reduction", "slag", "metal", "water", "ore_volatiles", "excess_carbon", "losses"}
     (kWh each, adding up to "kwh")},
     "unbounded" (only when no LP backend gave a charge because the LP's cost falls without
     end: {"text", "materials" [{"name", "share", "objective_per_mt", "cost_per_mt",
     "kwh_per_mt"}], "slope_per_mt", "price_per_kwh"}),
     "current" (only with today's charge in the sheet's limits): {"lines", "total_cost",
     "assessment" {"achieved", "slag_mass", "basicity", "mn_fe_ratio", "grand_total"},
     "saving" (today's cost less the optimised one: the materials', and with a price of
     energy the energy's too), "saving_per_mt" (per MT of metal), "saving_per_month" (null
     without a production rate), "misses" (the furnace windows today's charge lies outside, as
     the report's "Today's charge misses:" line names them), "warnings" (what else the judge of
     every charge finds in today's charge), "energy" {"kwh", "kwh_per_mt", "cost" (null
     without a price)}, "energy_cost_saving" (today's energy cost less the optimised one, part
     of "saving"; null without a price)}}
    Numbers are written at full double precision.
  JSON on failure:
    {"status": "error" | "no_solution", "title", "message", "warnings"}
    with the title and text of the message that ended the command, e.g. "Validation Error" /
    "Please Enter Mn between 64 to 76", "Error" / "No ores provided", "Error" / "No solution
    found", "Sheet Error" / why the sheet cannot be read. "warnings" lists the validation
    warnings and any message shown before the final one (e.g. "No Data: ...").
    When a CSV report or the workbook cannot be written the document carries the whole charge, but its
    "status" is "error" with the title "Export Error".

Reconcile
  smeltwise-cli reconcile SHEET.json [--json] reconciles the month of the sheet's
  "production" section (see the sheet format) against its grids and furnace settings: for
  Mn, Fe, Si and P the tonnes charged (from the materials' analyses, as the charge model
  counts them), the tonnes in the metal tapped and the recovery (in metal / charged) beside
  today's setting; with the slag tapped also the tonnes in the slag (Mn from MnO, Fe from
  FeO, Si from SiO2), the closure ((metal + slag) / charged) and the tonnes unaccounted
  (dust, fume, prills, stock); with the MWh metered the kWh per MT of metal and the heat
  loss per MT that makes the energy estimate of the month's charge (with the recoveries
  put into the settings) equal to the energy metered. A recovery outside the range of its
  furnace setting (see "furnace" below), a heat loss below 0 or above 3000 kWh per MT, and
  an energy that rounds to 0.0 kWh per MT (then no heat loss is found) are shown, warned of
  and not put in; a closure outside 0.9-1.05 and a metal analysis over 100 % are warned of.
  The month's carbon: the fixed carbon charged (MT and kg per MT of metal), the carbon the
  reduction of the Mn, Fe and Si to the metal takes with the recoveries put in, the metal's
  carbon, the carbon excess that fits ((charged - metal) / reduction - 1, the factor the
  charge model's carbon supply row uses) beside today's, the carbon charged against today's
  need, and per reductant its kg of fixed carbon and kg as charged per MT of metal (the coke
  rate). An excess below 0, above the settings' 0 to 1, with no fixed carbon charged, with
  a metal of 0 % C or counted with a Mn, Fe or Si recovery kept at today's (the month's is
  not put in) is warned of and not put in.
  The readable table is printed, then what putting the values into the furnace settings
  changes (for HC SiMn a Mn and a Si rate replace the steps).
  JSON (--json): {"status": "ok", "product", "metal_mt", "recovery", "todays_settings",
    "charged_mt", "in_metal_mt" (each {"Mn", "Fe", "Si", "P"}; a recovery of an element not
    charged is null), "in_slag_mt", "closure", "unaccounted_mt" (the same, or null without
    the slag; P null within them), "kwh_per_mt", "loss_kwh_per_mt" (null without the MWh, or when none is found),
    "carbon" {"charged_mt", "charged_kg_per_mt", "reduction_mt", "metal_mt",
    "excess_found" (null without fixed carbon charged), "excess_setting", "ratio_to_need",
    "reductants": [{"name", "carbon_kg_per_mt", "kg_per_mt"}]},
    "settings" (the sheet's "furnace" section with the values found put in), "changes",
    "warnings"}. A sheet without a production section, or a month that cannot be reconciled
    (no metal tapped, nothing charged, tonnes charged of a row the material table leaves out),
    gives {"status": "error", "title": "Reconcile Error", "message", "warnings"} and exit 2.

)" + duplex_help_text() +
         R"(
Sweep
  smeltwise-cli sweep SHEET.json --price NAME --from A --to B [--json] walks one price from A
  to B: NAME is a material's name as its grid row gives it (per MT, 0 to 1000000000), or kWh
  for the energy price (per kWh, 0 to 10, the furnace setting's range). The sheet is calculated
  as solve does it, then the LP is solved at A, CLP's cost ranging says how far that charge
  stays optimal, the next solve stands just past that end, and so on to B: the pieces of the
  range within which the charge stays the same, exactly, not sampled. Within a piece the
  optimiser's objective (as --why adds it up: materials, energy at its price, slag
  surcharge, penalties) is linear in the price and its slope is the swept weight (the
  material's MT, or for kWh the charge's whole kWh, as solve shows it). A range that starts above its end or
  leaves its bounds, and a name no material (or two) has, are refused ("Sweep Error", exit
  64). Readable table (default): each piece's range, the swept weight and it per MT of metal,
  the objective and the materials cost at both ends, and the charge; then the stretches
  without an LP charge and why.
  JSON (--json): {"status": "ok", "price", "from", "to", "pieces": [{"from", "to", "lines"
    ([{"name", "weight"}], the materials above 0 MT in model-list order), "objective_from",
    "objective_to", "materials_cost_from", "materials_cost_to", "swept_weight"}], "gaps":
    [{"from", "to", "why"}]}: the pieces cover A to B in order (neighbours share their ends)
    except where "gaps" says why not.

Scenarios
  smeltwise-cli scenarios SHEET.json [--json] calculates the sheet as it stands (the base) and
  each scenario of its "scenarios" section (see the sheet format), every one as solve does it,
  and sets them side by side: the weight of every material, the materials cost, the energy
  (kWh and, when priced, its cost), the cost per MT of metal (materials and priced energy)
  and each scenario's difference to the base. A scenario that finds no LP charge (none
  meets the windows and limits, or only the greedy fallback found one) says so in its column;
  one naming a row the sheet no longer has, or making a price of 0 (which the cost rule
  leaves out), says that. A sheet without scenarios, or one that fails its entry or
  cost rule as it stands (as solve refuses it), exits 2.
  JSON (--json): {"status": "ok", "base": {"name": "Base", "status", "lines" ([{"name",
    "weight"}], every material of the model list; every column with a charge holds the same
    rows, those any column's model holds, in grid order), "total_cost", "energy" {"kwh", "cost"
    (null without a price)}, "cost_per_mt"}, "scenarios": [{"name", "status", "lines",
    "total_cost", "energy", "cost_per_mt", "difference" ({"lines", "total_cost", "energy",
    "cost_per_mt"}, the scenario less the base; null when either has no LP charge)}]}. A
    column's "status" is "ok", "no_lp_charge" or "error"; the last two carry a "message", no
    lines and null figures.

  Standard output holds the report alone; standard error the messages (why the command
  failed, the warnings of a failed run, an export that failed). The diagnostic lines (the
  optimiser's trace, a number that could not be read) and the log records are appended to
  varkel_calculator.log (next to the program in a build tree, else in the user's data folder),
  each diagnostic line as an INFO record; with --verbose they are also printed on stderr.

Sheet file (UTF-8 JSON in a plain file, not a pipe or a device; every key optional)
  {"product": "HC FeMn",
   "targets": {"Mn %": "75", "Si %": "1.5", "C %": "7.0", "P %": "0.20", "S %": "0.05",
               "S.Basicity": "0.6", "Total MT": "1.0"},
   "ores": [{"Ore Name": "Ore A", "Mois%": "8", "MnO2 %": "55", "Fe2O3 %": "6",
             "SiO2 %": "5", "Cost/MT": "210"}],
   "reductants_fluxes": [{"Reductants & Fluxs Names": "Coke", "Moi %": "8", "Ash %": "12",
                          "FC %": "85", "SiO2 %": "50", "Cost/MT": "320"}],
   "furnace": {"recovery": {"Mn": 0.78, "Fe": 0.97}}}
  product   "HC FeMn" (the default) or "HC SiMn".
  targets   "Mn %", "Fe %", "Si %", "C %", "P %", "S %", "S.Basicity", "Total MT". An absent
            target keeps what the window shows at start for the product (its presets, "Fe %"
            empty, "Total MT" "1.0"). "Fe %" is replaced by the Fe by difference.
  ores      rows of the ore grid, keyed by its column titles: "Ore Name", "VM%", "Mois%",
            "MnO %", "MnO2 %", "FeO %", "Fe2O3 %", "Mn %", "Fe %", "SiO2 %", "Si %",
            "Al2O3 %", "CaO %", "MgO %", "P2O5 %", "P %", "SO3 %", "S %", "Mn/Fe", "Cost/MT".
  reductants_fluxes
            rows of the reductant/flux grid: "Reductants & Fluxs Names", "Moi %", "VM %",
            "Ash %", "FC %", "SiO2 %", "Si %", "FeO %", "Fe2O3 %", "Fe %", "P2O5 %", "P %",
            "SO3 %", "S %", "Al2O3 %", "CaO %", "MgO %", "Cost/MT".
  limits    optional: {"ores": [{"min_mt": 0.2, "max_mt": 0.8, "stock_mt": 5.0,
            "current_mt": 0.6}, {}, ...], "reductants_fluxes": [...],
            "production_mt_per_month": 12000}. One entry per grid row in grid order, every key
            optional, numbers of 0 or from 0.000001 up to 1000000000 in MT for the sheet's Total
            MT: the least and most of the material the charge may take, the stock on hand (a
            second maximum) and today's charge. With today's charge the report adds "Against
            Today's Charge" and the saving per MT of metal (and per month at the production
            rate, in the same range), and names the furnace windows today's charge misses. A
            minimum above the maximum or the stock is refused. The limits of a row that is left
            out are not applied, and today's charge is then not compared; the warnings say so.
  furnace   the furnace settings that differ from the product's defaults, all numbers:
            "recovery" {"Mn", "Fe", "Si", "P", "S"} (fractions to the metal, as a real
            furnace shows them: Mn, Fe and P 0.3 to 1, S 0 to 0.5, Si 0.01 to 0.5 for HC FeMn
            and 0.2 to 0.9 for HC SiMn; for HC SiMn a Mn or Si rate replaces the one stepped
            by the target), "recovery_steps" {"Mn_64", "Mn_60", "Mn_below_60", "Si_16",
            "Si_15", "Si_14", "Si_below_14"} (HC SiMn: the rates stepped by the target's Mn or
            Si, in the ranges of the Mn and Si rates), "carbon_excess" (0.15),
            "windows" {"Mn", "Fe", "Si" (HC SiMn), "basicity", "slag_mt" (HC SiMn): {"low",
            "high"}} (multiples of the aim; slag in MT per MT of metal; a metal window that
            reaches above 100 % of the metal for the target is refused by solve), "allowances" {"Si"
            (HC FeMn), "P"} (MT per MT above the target), "slag" {"MgO", "MgO_tolerance",
            "MnO_min"} (fractions), "penalties" {"Mn", "Fe", "Si" (HC SiMn), "MnO",
            "basicity", "MgO", "slag"} (per MT), "entry_ranges" {"Mn", "Si", "Si_Mn_58_59"
            (HC SiMn), "C", "P": {"low", "high"}} (percent), "carbon_ceiling" (absent: none;
            1 to 10: fixed carbon charged at most that multiple of the carbon the charge
            needs), "energy" {"price_per_kwh" (0, no price, to 10; a price adds the energy's
            cost to what the optimiser minimises), "mn_kwh_per_mt", "mno2_kwh_per_mt",
            "feo_kwh_per_mt", "fe2o3_kwh_per_mt", "si_kwh_per_mt", "slag_kwh_per_mt",
            "metal_kwh_per_mt", "water_kwh_per_mt", "ore_vm_kwh_per_mt",
            "excess_carbon_kwh_per_mt", "loss_kwh_per_mt"} (kWh per MT of Mn reduced, 1000 to
            2000; of Mn as MnO2, -1000 to -500; of Fe from FeO, 500 to 1200; of Fe from Fe2O3,
            -200 to 0; of Si reduced, 5000 to 9000; of slag and of metal, 0 to 1000; of water,
            0 to 1500; of ore volatiles, 0 to 2500; of carbon beyond the need, 0 to 6000; the
            heat loss per MT of metal, 0 to 3000; defaults HC FeMn 1389, -749, 803, -62, 6820,
            510, 410, 830, 1130, 4100, 350; HC SiMn the same but slag 560, metal 500, loss
            450). Settings that differ are listed
            before the report, e.g. Mn recovery 0.78 (default 0.82). A key the product does
            not read, a value outside its range or a window whose low end exceeds its high end
            is refused.
  production
            optional, the month that `reconcile` reads: {"ores": [{"charged_mt": 1234.5}, {},
            ...], "reductants_fluxes": [...], "metal": {"mt": 950, "Mn %": 76.2, "Fe %":
            14.8, "Si %": 0.9, "P %": 0.21, "C %": 6.9}, "slag": {"mt": 820, "MnO %": 18.5,
            "FeO %": 0.5, "SiO2 %": 28}, "energy_mwh": 2450}. Rows by position as in
            "limits"; "slag" and "energy_mwh" optional; a metal or slag given needs all its
            keys; tonnes 0 to 1000000000, the metal's above 0, percentages 0 to 100, MWh
            above 0. The solve command does not read it.
  scenarios optional, what `scenarios` compares: [{"name": "Coke +10 %", "prices":
            {"Metallurgical coke 40-80 mm": "+10%", "Volta Coast siliceous ore": 120},
            "price_per_kwh": 0.09}, ...]. Prices by grid row name (every row of that name): a
            number (or a text holding one) is the new price per MT, 0 to 1000000000; a text
            such as "+10%" or "-5 %" a change in percent, -100 to +1000. "price_per_kwh" 0
            to 10. Each scenario has a name of its own; a name no grid row has is refused.
            The solve command does not read it.
  A value is the field's text as typed; a JSON number stands for the text it is written with
  (0.20 is "0.20", 210 is "210"). An absent column is an empty field. Limits no real sheet
  reaches: 16 MiB per file, 5000 rows per grid, 4096 bytes per text, nesting 32 deep.
  Every text must be one the window's field would take: a grid number has up to three digits,
  optionally a point and up to three decimals (so at most 999.999, no sign); a target the same,
  optionally followed by e or E, a sign and one or two digits. A sheet holds the fields as they
  stand: nothing is recalculated on load, so element columns and "Mn/Fe" are kept as given.
  Unknown keys or columns, repeated keys, and values that are not texts or numbers are refused.

Exit codes
  0   a charge was found (and the CSV reports and the workbook written, when asked for)
  1   a charge was found, but a CSV report or the workbook could not be written ("Export Error: ..." on
      stderr; the report is still printed), or the charge could not be assessed
      ("Popup Error: ...")
  2   the sheet cannot be used: unreadable file, bad JSON, unknown product, key or column, a
      text a field would refuse, a failed entry rule or cost rule, no usable ore
  3   no solution found
  64  the command line is not understood, or --csv, --csv-semicolon, --xlsx or --why-csv names
      the sheet itself or the log file, or two of them name the same file
  70  an internal failure (a fault of the program, not of the sheet)
  74  standard output could not be written (full disk, closed output); a command that failed
      for another reason keeps that reason's code
  Control characters in the readable report and the messages (in names, texts and paths) are
  written escaped: \r, \b, \f, \u00XX, and \xNN for a byte that is not UTF-8.
)";
}

}  // namespace smeltwise::cli
