/*
 * Builds the worked example's materials and its one-line charge afresh on each call, so a test can
 * change its copy freely.
 */
#include "support/worked_example.hpp"

#include "chemistry/constants.hpp"

namespace smeltwise::testing {

chemistry::Material worked_example_ore() {
  using chemistry::MW_FRAC;
  chemistry::Material m;
  m.name = "Ore W";
  m.cost = 150.0;
  m.group = chemistry::Group::ore;
  // Metal wanted divided by the metal's share of its oxide gives the oxide to enter.
  m.MnO = 0.40 / MW_FRAC.MnO;
  m.FeO = 0.05 / MW_FRAC.FeO;
  m.SiO2 = 0.10;
  m.CaO = 0.03;
  m.MgO = 0.01;
  m.Al2O3 = 0.04;
  return m;
}

chemistry::Material free_coke() {
  chemistry::Material coke;
  coke.name = "Coke K";
  coke.group = chemistry::Group::rf;
  coke.FC = 0.85;
  return coke;
}

WorkedExample worked_example() {
  WorkedExample example;
  example.ores = {worked_example_ore()};
  // Repeats the ore's name and cost; 2.0 MT at 150 makes GRAND_TOTAL's 300.
  example.lines = {optimiser::ChargeLine{"Ore W", 2.0, 150.0, 0}};
  return example;
}

}  // namespace smeltwise::testing
