/*
 * Runs the sheet as it stands and its scenarios side by side and prints the comparison as a JSON
 * document or a text table. run_scenarios turns back a bad command line, an unreadable sheet, a
 * sheet without scenarios or a failed base before anything is printed as a result. Both renderers
 * read the same ScenarioComparison and rely on its `differences` running parallel to its
 * `scenarios`: entry i belongs to scenario i and is empty when there is nothing to compare. Cost
 * and energy figures are taken from a column only when its status is ok.
 */
#include "cli/scenarios_command.hpp"

#include "cli/plan_options.hpp"
#include "cli/shared_options.hpp"
#include "cli/text_table.hpp"
#include "common/number_text.hpp"
#include "plan/sheet_input.hpp"
#include "sheet/sheet.hpp"

namespace smeltwise::cli {
namespace {

using plan::ScenarioColumn;

const char* status_text(ScenarioColumn::Status s) {
  switch (s) {
    case ScenarioColumn::Status::ok:
      return "ok";
    case ScenarioColumn::Status::no_lp_charge:
      return "no_lp_charge";
    case ScenarioColumn::Status::error:
      return "error";
  }
  // The switch has no default, so a compiler can warn when a new status is left out; a value that
  // matches no case reads as an error.
  return "error";
}

Json lines_json(const std::vector<plan::SweepLine>& lines) {
  Json out = Json::array();
  for (const plan::SweepLine& line : lines)
    out.push_back(Json{{"name", line.name}, {"weight", line.weight}});
  return out;
}

Json column_json(const ScenarioColumn& c) {
  Json j = Json::object();
  j["name"] = c.name;
  j["status"] = status_text(c.status);
  if (c.status != ScenarioColumn::Status::ok) j["message"] = c.message;
  const bool ok = c.status == ScenarioColumn::Status::ok;
  // The lines are written whatever the status; only the figures below turn null.
  j["lines"] = lines_json(c.lines);
  // Null keeps a column without a charge apart from a charge that costs 0.
  j["total_cost"] = ok ? Json(c.total_cost) : Json(nullptr);
  // The energy cost can be missing even in an ok column, so it is converted on its own while the
  // kWh still stand.
  j["energy"] =
      ok ? Json{{"kwh", c.energy_kwh}, {"cost", optional_json(c.energy_cost)}} : Json(nullptr);
  j["cost_per_mt"] = ok ? Json(c.cost_per_mt) : Json(nullptr);
  return j;
}

std::string money(const std::optional<double>& v) { return v ? fixed(*v, 2) : std::string("-"); }

}  // namespace

Json scenarios_json(const plan::ScenarioComparison& comparison) {
  Json doc = Json::object();
  doc["status"] = "ok";
  doc["base"] = column_json(comparison.base);
  Json list = Json::array();
  // The index is shared with `differences`, which must therefore hold at least one entry for each
  // scenario.
  for (std::size_t i = 0; i < comparison.scenarios.size(); ++i) {
    Json j = column_json(comparison.scenarios[i]);
    const auto& d = comparison.differences[i];
    if (d) {
      j["difference"] =
          Json{{"lines", lines_json(d->lines)},
               {"total_cost", d->total_cost},
               {"energy", {{"kwh", d->energy_kwh}, {"cost", optional_json(d->energy_cost)}}},
               {"cost_per_mt", d->cost_per_mt}};
    } else {
      // The key is written even without a difference, so scenario objects have the same shape for
      // whoever reads them.
      j["difference"] = nullptr;
    }
    list.push_back(std::move(j));
  }
  doc["scenarios"] = std::move(list);
  return doc;
}

std::string scenarios_text(const plan::ScenarioComparison& comparison) {
  // The pointers lead into `comparison` and stay valid while this function runs. The base comes
  // first, so column k above 0 is scenario k - 1.
  std::vector<const ScenarioColumn*> columns{&comparison.base};
  for (const ScenarioColumn& c : comparison.scenarios) columns.push_back(&c);
  // The materials of the first column with a charge name the rows.
  std::vector<std::string> names;
  // Later columns are matched to these names by position, not by name, so the columns must list
  // their materials in the same order. Without an ok column `names` stays empty and the table has
  // only the cost and energy rows, filled with "-".
  for (const ScenarioColumn* c : columns) {
    if (c->status == ScenarioColumn::Status::ok) {
      for (const plan::SweepLine& line : c->lines) names.push_back(line.name);
      break;
    }
  }
  // The header starts with an empty cell above the row titles. A base and two scenarios give 1 + 1
  // + 2 * 2 = 6 cells.
  std::vector<std::vector<std::string>> rows(1, {""});
  for (std::size_t k = 0; k < columns.size(); ++k) {
    rows[0].push_back(columns[k]->name);
    if (k > 0) rows[0].push_back("vs " + std::string(plan::BASE_NAME));
  }
  // `value` and `difference` are called only where the column is ok or the difference exists, so
  // the lambdas passed in need not check for that. Each row gets as many cells as the header.
  const auto add_row = [&](const std::string& title, auto value, auto difference) {
    std::vector<std::string> row{title};
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const bool ok = columns[k]->status == ScenarioColumn::Status::ok;
      row.push_back(ok ? value(*columns[k]) : std::string("-"));
      if (k == 0) continue;
      // The base has no difference column, so column 1 reads differences[0].
      const auto& d = comparison.differences[k - 1];
      row.push_back(d ? difference(*d) : std::string("-"));
    }
    rows.push_back(std::move(row));
  };
  for (std::size_t j = 0; j < names.size(); ++j) {
    add_row(
        names[j] + " (MT)",
        [j](const ScenarioColumn& c) {
          // A column with fewer lines than the naming one shows "-" instead of reading past its
          // end.
          return j < c.lines.size() ? fixed(c.lines[j].weight, 3) : "-";
        },
        [j](const plan::ScenarioDifference& d) {
          return j < d.lines.size() ? signed_fixed(d.lines[j].weight, 3) : "-";
        });
  }
  add_row(
      "Materials cost", [](const ScenarioColumn& c) { return fixed(c.total_cost, 2); },
      [](const plan::ScenarioDifference& d) { return signed_fixed(d.total_cost, 2); });
  add_row(
      "Energy (kWh)", [](const ScenarioColumn& c) { return fixed(c.energy_kwh, 1); },
      [](const plan::ScenarioDifference& d) { return signed_fixed(d.energy_kwh, 1); });
  add_row(
      "Energy cost", [](const ScenarioColumn& c) { return money(c.energy_cost); },
      [](const plan::ScenarioDifference& d) {
        // The energy cost can be missing from a difference whose other figures are there.
        return d.energy_cost ? signed_fixed(*d.energy_cost, 2) : std::string("-");
      });
  add_row(
      "Cost per MT of metal", [](const ScenarioColumn& c) { return fixed(c.cost_per_mt, 2); },
      [](const plan::ScenarioDifference& d) { return signed_fixed(d.cost_per_mt, 2); });
  std::vector<Align> align(rows[0].size(), Align::right);
  align[0] = Align::left;
  std::string text = "Scenarios\n" + table(rows, align, "  ");
  // The table shows only "-" for these columns, so the reason follows below it.
  for (const ScenarioColumn* c : columns) {
    if (c->status != ScenarioColumn::Status::ok) text += c->name + ": " + c->message + "\n";
  }
  return text;
}

int run_scenarios(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CliServices& services) {
  // Looked up before parsing, so that a command line that fails to parse is still refused in the
  // form asked for.
  const bool json = mentions_json(args);
  auto parsed = parse_plan_arguments(args, "scenarios", {});
  if (!parsed) return refuse(EXIT_USAGE, "Usage Error", parsed.error(), json, out, err);
  // Whoever asked for JSON reads JSON, also for the help.
  if (parsed->help) return print_help(help_text(), parsed->json, out);
  const auto loaded = sheet::load_sheet(parsed->sheet);
  if (!loaded) return refuse(EXIT_BAD_SHEET, "Sheet Error", loaded.error(), json, out, err);
  if (loaded->scenarios.empty())
    return refuse(EXIT_BAD_SHEET, "Scenarios Error",
                  "The sheet has no \"scenarios\" section: give each scenario a name and its "
                  "prices (see smeltwise-cli --help)",
                  json, out, err);
  const plan::ScenarioComparison comparison =
      plan::compare_scenarios(plan::input_of(loaded.value()), loaded->scenarios,
                              {console_of(services, err), services.log, services.solvers});
  // A base that never reached the optimiser is a sheet solve would refuse: no comparison to
  // show, and no success to report.
  if (comparison.base.status == ScenarioColumn::Status::error)
    return refuse(EXIT_BAD_SHEET, "Scenarios Error",
                  "The sheet as it stands cannot be calculated: " + comparison.base.message, json,
                  out, err);
  if (json) {
    out << dump_document(scenarios_json(comparison));
  } else {
    out << scenarios_text(comparison);
  }
  return EXIT_CHARGE_FOUND;
}

}  // namespace smeltwise::cli
