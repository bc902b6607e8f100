/*
 * Lays out one finished reconciliation in two forms, readable text and a JSON document, without
 * changing its figures. Both walk the same elements, energy figures, carbon balance, changes and
 * warnings, so a new figure usually needs a place in each. A figure that could not be found is an
 * empty optional: the text shows a dash or a sentence for it, the JSON a null.
 */
#include "cli/reconcile_report.hpp"

#include <optional>
#include <vector>

#include "cli/cli_report.hpp"
#include "cli/text_table.hpp"
#include "common/number_text.hpp"
#include "sheet/furnace_section.hpp"

namespace smeltwise::cli {
namespace {

using calculation::ElementReconciliation;

// Keeps absent apart from zero: a recovery of 0 prints as a number, a missing one as "-".
std::string optional_fixed(const std::optional<double>& v, int decimals) {
  return v ? fixed(*v, decimals) : std::string("-");
}

// {"Mn": .., "Fe": .., "Si": .., "P": ..} of one figure of every element.
template <class Figure>
Json per_element(const calculation::Reconciliation& r, Figure figure) {
  // Keys follow the order of r.elements, and the figure callback picks what stands under each.
  // With no elements the result is an empty object, not null.
  Json out = Json::object();
  for (const ElementReconciliation& e : r.elements) out[e.element] = figure(e);
  return out;
}

}  // namespace

// The excess may be missing and then prints as "-", while the ratio is always a number: 1.05 reads
// as carbon charged 1.050 times today's need.
std::string carbon_text(const calculation::CarbonReconciliation& c) {
  std::string out = "  Carbon charged: " + fixed(c.charged_mt, 3) + " MT, " +
                    fixed(c.charged_kg_per_mt, 1) + " kg per MT of metal (reduction " +
                    fixed(c.reduction_mt, 3) + " MT, metal " + fixed(c.metal_mt, 3) + " MT)\n";
  out += "  Carbon excess found: " + optional_fixed(c.excess_found, 4) + " (today's setting " +
         chemistry::setting_text(c.excess_setting) + "); carbon charged " +
         fixed(c.ratio_to_need, 3) + " times today's need\n";
  // Without reductants the table is left out, heading and all; the empty line that closes the
  // block is still written.
  if (!c.reductants.empty()) {
    std::vector<std::vector<std::string>> rows{
        {"  Reductant", "C kg per MT of metal", "Charged kg per MT of metal"}};
    for (const calculation::ReductantCarbon& rc : c.reductants) {
      rows.push_back({"  " + rc.name, fixed(rc.carbon_kg_per_mt, 1), fixed(rc.kg_per_mt, 1)});
    }
    out += table(rows, {Align::left, Align::right, Align::right}, "  ");
  }
  out += '\n';
  return out;
}

std::string reconcile_text(const calculation::Reconciliation& r, chemistry::Product product) {
  std::string out = "Smeltwise month reconciled for " +
                    std::string(chemistry::product_name(product)) + ", " + fixed(r.metal_mt, 3) +
                    " MT of metal tapped\n\n";
  // The heading, each element's row and the alignment list below all run to seven columns in the
  // same order; a column added to one must be added to the others.
  std::vector<std::vector<std::string>> rows{{"Element", "Charged MT", "In metal MT", "Recovery",
                                              "Today's setting", "In slag MT", "Closure"}};
  for (const ElementReconciliation& e : r.elements) {
    rows.push_back({e.element, fixed(e.charged_mt, 3), fixed(e.in_metal_mt, 3),
                    optional_fixed(e.recovery, 4), chemistry::setting_text(e.setting),
                    optional_fixed(e.in_slag_mt, 3), optional_fixed(e.closure, 4)});
  }
  out += table(rows,
               {Align::left, Align::right, Align::right, Align::right, Align::right, Align::right,
                Align::right},
               "  ");
  out += '\n';
  // The loss is looked at only once energy was metered, which gives three outcomes: no energy,
  // energy without a loss found, and both. Each ends in an empty line, so the carbon block starts
  // apart.
  if (r.kwh_per_mt) {
    out += "  Energy metered: " + fixed(*r.kwh_per_mt, 1) + " kWh per MT of metal\n";
    out += r.loss_kwh_per_mt ? "  Heat loss: " + fixed(*r.loss_kwh_per_mt, 1) +
                                   " kWh per MT of metal (today's setting " +
                                   chemistry::setting_text(r.loss_setting) + ")\n\n"
                             : std::string("  Heat loss: none found (see the warnings)\n\n");
  } else {
    out += "  No energy metered: the heat loss is not reconciled\n\n";
  }
  out += carbon_text(r.carbon);
  if (r.changes.empty()) {
    out += "The settings found are today's.\n";
  } else {
    out += "Putting these values into the furnace settings changes:\n";
    for (const std::string& change : r.changes) out += "  " + change + '\n';
  }
  out += '\n';
  if (r.warnings.empty()) {
    out += "Warnings: none\n";
  } else {
    out += "Warnings:\n";
    for (const std::string& w : r.warnings) out += "  \u2022 " + w + '\n';
  }
  return out;
}

Json reconcile_json(const calculation::Reconciliation& r, chemistry::Product product) {
  // The first element speaks for the whole month: without a slag figure there, the three slag
  // groups become null as a whole. With one, an element lacking its own figure is null inside its
  // group. The emptiness test must come first, since front() on an empty vector is undefined.
  const bool slag = !r.elements.empty() && r.elements.front().in_slag_mt.has_value();
  Json doc = Json::object();
  doc["status"] = "ok";
  doc["product"] = std::string(chemistry::product_name(product));
  // Plain numbers such as this one go in as calculated, without the rounding the text report
  // applies. An ordered_json keeps insertion order, so the order of these assignments is the order
  // the reader sees.
  doc["metal_mt"] = r.metal_mt;
  doc["recovery"] =
      per_element(r, [](const ElementReconciliation& e) { return optional_json(e.recovery); });
  doc["todays_settings"] =
      per_element(r, [](const ElementReconciliation& e) { return Json(e.setting); });
  doc["charged_mt"] =
      per_element(r, [](const ElementReconciliation& e) { return Json(e.charged_mt); });
  doc["in_metal_mt"] =
      per_element(r, [](const ElementReconciliation& e) { return Json(e.in_metal_mt); });
  doc["in_slag_mt"] =
      slag ? per_element(r,
                         [](const ElementReconciliation& e) { return optional_json(e.in_slag_mt); })
           : Json(nullptr);
  doc["closure"] =
      slag ? per_element(r, [](const ElementReconciliation& e) { return optional_json(e.closure); })
           : Json(nullptr);
  doc["unaccounted_mt"] =
      slag ? per_element(
                 r, [](const ElementReconciliation& e) { return optional_json(e.unaccounted_mt); })
           : Json(nullptr);
  doc["kwh_per_mt"] = optional_json(r.kwh_per_mt);
  doc["loss_kwh_per_mt"] = optional_json(r.loss_kwh_per_mt);
  const calculation::CarbonReconciliation& c = r.carbon;
  // Starting from an array keeps a month without reductants as [] rather than null.
  Json reductants = Json::array();
  for (const calculation::ReductantCarbon& rc : c.reductants) {
    // nlohmann reads a braced list of pairs that each begin with a string as an object, so each
    // reductant becomes one object with three keys.
    reductants.push_back({{"name", rc.name},
                          {"carbon_kg_per_mt", rc.carbon_kg_per_mt},
                          {"kg_per_mt", rc.kg_per_mt}});
  }
  doc["carbon"] = {{"charged_mt", c.charged_mt},
                   {"charged_kg_per_mt", c.charged_kg_per_mt},
                   {"reduction_mt", c.reduction_mt},
                   {"metal_mt", c.metal_mt},
                   {"excess_found", optional_json(c.excess_found)},
                   {"excess_setting", c.excess_setting},
                   {"ratio_to_need", c.ratio_to_need},
                   {"reductants", reductants}};
  doc["settings"] = sheet::furnace_to_json(r.settings, product);
  // Both lists are written even when empty, as [], where the text report puts a sentence instead.
  doc["changes"] = r.changes;
  doc["warnings"] = r.warnings;
  return doc;
}

}  // namespace smeltwise::cli
