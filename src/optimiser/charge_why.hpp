// Why a charge is what it is: what each price and window is worth to the LP charge, or, when no
// LP charge exists, which windows cannot be met and by how much. Plain values, filled by the
// optimiser and shown by the window and the command-line program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace smeltwise::optimiser {

// One material of the model list. Prices are per MT, figures for the sheet's Total MT.
struct MaterialSensitivity {
  std::string name;
  bool in_charge = false;
  double weight = 0.0;  // MT
  double cost_per_mt = 0.0;
  // Outside the charge: the price at or below which it would come in; none when no positive
  // price brings it in.
  std::optional<double> enters_at_or_below;
  // In the charge: the price range over which the charge keeps its make-up (CLP's cost ranging of
  // the optimal basis); none for an open end, and none below when the range reaches down to 0.
  std::optional<double> keeps_makeup_from;
  std::optional<double> keeps_makeup_to;
};

// One hard window of the LP.
struct WindowSensitivity {
  std::string window;  // "Mn floor", ...
  bool binding = false;
  // The change of the charge's cost (the optimiser's objective) when the window's limit moves up
  // by one `step`: above 0 for a binding floor, below 0 for a binding ceiling, 0 when free.
  double cost_per_step = 0.0;
  std::string step;  // "0.1 % Mn", "0.01 basicity", "0.1 MT slag"
  // Soft targets the charge misses, whose penalties the figure then includes.
  std::vector<std::string> includes_penalties;
};

// One user limit that the LP holds as a bound of a material's weight: a minimum, or the smaller
// of a maximum and the stock. Weights in MT for the sheet's Total MT.
struct LimitSensitivity {
  std::string name;  // the material
  std::string kind;  // "min", "max", "stock"
  double limit_mt = 0.0;
  bool binding = false;  // the weight sits at the limit
  // What easing the limit by one tonne saves (one more tonne of a maximum or a stock, one tonne
  // less of a minimum), from the weight's reduced cost in the same solve; 0 when it is free.
  double saving_per_mt = 0.0;
};

struct ChargeSensitivity {
  std::vector<MaterialSensitivity> materials;  // model-list order
  std::vector<WindowSensitivity> windows;      // model row order
  std::vector<std::string> missed_targets;     // soft targets with a deviation above zero
  bool ranges_available = true;                // false: CLP could not range the costs
  std::vector<LimitSensitivity> limits;        // model-list order, a minimum before its upper
  // The price of a kWh the optimiser's cost included the charge's energy at; 0 when none did.
  double energy_price_per_kwh = 0.0;
};

// A hard window that the elastic model had to break, in the measure's unit ("%" of the metal,
// the basicity ratio, "MT" of slag).
struct BrokenWindow {
  std::string window;               // "Mn floor"
  std::string measure;              // "Mn", "Fe", "Si", "C", "P", "Basicity", "Slag"
  std::string unit;                 // "%", "", "MT"
  std::optional<double> low, high;  // the measure's window; none for an open side
  double reachable = 0.0;           // the nearest value these materials reach
  bool floor = true;                // the floor is broken (reachable below it); else the ceiling
  // A material's limit rather than a furnace window: `measure` is then the material's name and
  // `reachable` the weight (MT) the least breaking charge takes of it.
  bool material_limit = false;
};

// A window that a rule-based charge misses, with the value it reaches.
struct MissedWindow {
  std::string window;
  std::string unit;
  double limit = 0.0;
  double achieved = 0.0;
};

struct InfeasibilityExplanation {
  std::vector<BrokenWindow> broken;
  // Windows that cannot hold together, none of which can be spared; empty when no window is
  // broken or no such set could be proven.
  std::vector<std::string> conflicting;
  // Whether the LP could be solved at all once every window could be broken.
  bool elastic_solved = false;
  // Why the model was not built at all ("the Total MT 1e-25 MT is below ..."): a tonnage or a
  // weight bound outside what the engine takes safely; empty when it was built.
  std::string refused;
  // The windows the rule-based charge misses, when one was made; then also whether its metal
  // adds up to more than 100 % and to what.
  std::vector<MissedWindow> greedy_misses;
  std::optional<double> greedy_metal_total_pct;
};

// One soft target's share of the objective: the MT by which the charge misses it, as the model
// measures the miss, times its penalty weight per MT.
struct ObjectivePenalty {
  std::string name;  // "Mn deviation", "MnO shortfall"
  std::string key;   // "mn_deviation", "mno_shortfall"
  std::string unit;  // what the MT are of: "MT Mn", "MT CaO + MgO"
  double amount = 0.0;
  double weight = 0.0;
  double cost = 0.0;
};

// The carbon of a charge in the terms the carbon ceiling and the energy's "Excess carbon" use,
// MT for the sheet's Total MT.
struct CarbonBalance {
  double charged_mt = 0.0;     // fixed carbon charged
  double reduction_mt = 0.0;   // carbon the reduction takes, without the excess
  double excess_factor = 1.0;  // 1 + the carbon excess of the furnace settings
  double metal_mt = 0.0;       // carbon dissolved in the metal
  double need_mt = 0.0;        // excess_factor x reduction_mt + metal_mt
  double ratio = 0.0;  // charged_mt / need_mt, the figure the ceiling limits; 0 without a need
  double burnt_beyond_mt = 0.0;   // charged_mt - reduction_mt - metal_mt, at least 0
  std::optional<double> ceiling;  // the furnace's carbon ceiling, a multiple of the need
};

// What the optimiser weighs for a charge, term by term: its materials, its electric energy when
// priced, the slag surcharge and the penalty of each soft target, adding up to `total`.
struct ObjectiveTerms {
  double materials = 0.0;  // sum of weight x cost per MT
  // The price of a kWh and the charge's whole estimate at it; nullopt when energy is not priced.
  std::optional<double> price_per_kwh;
  std::optional<double> energy;
  double kwh = 0.0;  // the charge's whole estimate, priced or not
  // The energy's part that no charge of this tonnage changes (the metal's heat, the losses, the
  // metal's carbon), at the price: the LP's own objective value leaves it out.
  double fixed_energy = 0.0;
  double slag_mt = 0.0;
  double slag_weight = 0.0;  // per MT of slag
  double slag_surcharge = 0.0;
  // The slag weight is the product's default one, which stands for the slag's whole cost.
  bool slag_weight_is_default = true;
  std::vector<ObjectivePenalty> penalties;  // in the model's order of soft targets
  double total = 0.0;
  CarbonBalance carbon;
};

// The charge the LP finds with the energy's price at 0, valued at the price the charge was found
// at: what the price changed.
struct UnpricedCharge {
  double materials_cost = 0.0;
  double kwh_per_mt = 0.0;
  double energy_cost = 0.0;  // its whole estimate at the price
  double objective = 0.0;    // its objective at the price
  ObjectiveTerms terms;      // every term of it, at the price
};

struct ChargeWhy {
  std::optional<ChargeSensitivity> sensitivity;         // an LP charge
  std::optional<InfeasibilityExplanation> explanation;  // no LP charge
  // What the optimiser weighed for the charge shown (an LP or a rule-based one); none without a
  // charge.
  std::optional<ObjectiveTerms> objective = std::nullopt;
  // For an LP charge found with the energy priced: the one found without the price.
  std::optional<UnpricedCharge> unpriced = std::nullopt;
};

}  // namespace smeltwise::optimiser
