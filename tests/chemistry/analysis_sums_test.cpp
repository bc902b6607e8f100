// An analysis whose shares add up to more than the whole is a typing slip that would otherwise
// compute an impossible metal without a word. Each group of shares is checked within and past
// the rounding allowance; moisture comes on top of the dry shares, as real cokes show.
#include "chemistry/analysis_sums.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace smeltwise::chemistry {
namespace {

Material ore(Material m) {
  m.group = Group::ore;
  return m;
}

Material rf(Material m) {
  m.group = Group::rf;
  return m;
}

struct SumRow {
  const char* why;
  Material material;
  std::vector<std::string> expected;
};

void PrintTo(const SumRow& r, std::ostream* os) { *os << r.why; }

class AnalysisSumsTest : public ::testing::TestWithParam<SumRow> {};

TEST_P(AnalysisSumsTest, WarnsOnlyPastTheWhole) {
  const Material& m = GetParam().material;
  const char* label = m.group == Group::ore ? "Ore" : "Reductant/Flux";
  EXPECT_EQ(overfull_analysis_warnings(m, label), GetParam().expected);
}

// Fractions as the builder holds them (percent / 100).
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Groups, AnalysisSumsTest,
    ::testing::Values(
        SumRow{"ore_typing_slip",
               ore({.name = "Kestrel", .MnO = 9.99999}),
               {"Ore 'Kestrel': volatile matter and oxides add up to 999.999 % of the dry ore, more than 100 %"}},
        SumRow{"ore_within_the_rounding_allowance",
               ore({.name = "Kestrel", .VM = 0.10, .MnO = 0.50, .SiO2 = 0.404}),
               {}},
        SumRow{"ore_just_past_the_allowance",
               ore({.name = "Kestrel", .VM = 0.10, .MnO = 0.50, .SiO2 = 0.406}),
               {"Ore 'Kestrel': volatile matter and oxides add up to 100.600 % of the dry ore, more than 100 %"}},
        SumRow{"moisture_comes_on_top_of_the_dry_ore",
               ore({.name = "Kestrel", .VM = 0.10, .Moi = 0.08, .MnO = 0.60, .SiO2 = 0.30}),
               {}},
        SumRow{"moisture_over_the_whole",
               ore({.name = "Kestrel", .Moi = 1.5, .MnO = 0.6}),
               {"Ore 'Kestrel': moisture of 150.000 % is more than 100 %"}},
        SumRow{"ore_element_columns_do_not_count",
               ore({.name = "Kestrel", .MnO = 0.6, .Fe2O3 = 0.3, .Mn = 0.46, .Fe = 0.21, .Si = 0.02}),
               {}},
        SumRow{"real_coke_with_moisture_on_top",
               rf({.name = "Coke", .VM = 0.012, .Moi = 0.08, .SiO2 = 0.5, .Al2O3 = 0.3, .Ash = 0.125, .FC = 0.855}),
               {}},
        SumRow{"rf_proximate_over",
               rf({.name = "Coke", .VM = 0.02, .Moi = 0.10, .Ash = 0.12, .FC = 0.95}),
               {"Reductant/Flux 'Coke': volatile matter, ash and fixed carbon add up to 109.000 % of the dry material, more than 100 %"}},
        SumRow{"rf_ash_oxides_over",
               rf({.name = "Coke", .FeO = 0.2, .SiO2 = 0.5, .Al2O3 = 0.3, .CaO = 0.1, .Ash = 0.12, .FC = 0.85}),
               {"Reductant/Flux 'Coke': the oxides of its ash add up to 110.000 % of the ash, more than 100 %"}},
        SumRow{"rf_both_groups_over",
               rf({.name = "Coke", .VM = 0.5, .SiO2 = 0.9, .Al2O3 = 0.3, .Ash = 0.12, .FC = 0.85}),
               {"Reductant/Flux 'Coke': volatile matter, ash and fixed carbon add up to 147.000 % of the dry material, more than 100 %",
                "Reductant/Flux 'Coke': the oxides of its ash add up to 120.000 % of the ash, more than 100 %"}},
        // Half a percent of ash is an ash of its own: the oxides are shares of it, as the
        // contributions read them, and 60 % of the ash is no slip.
        SumRow{"charcoal_with_little_ash_reads_its_oxides_as_shares_of_the_ash",
               rf({.name = "Charcoal", .VM = 0.10, .SiO2 = 0.40, .CaO = 0.20, .Ash = 0.005, .FC = 0.85}),
               {}},
        // At or below the threshold the oxides are shares of the dry material and join the rest.
        SumRow{"charcoal_with_a_trace_of_ash_counts_its_oxides_with_the_rest",
               rf({.name = "Charcoal", .VM = 0.10, .SiO2 = 0.40, .CaO = 0.20, .Ash = 0.001, .FC = 0.85}),
               {"Reductant/Flux 'Charcoal': volatile matter, fixed carbon and oxides add up to 155.100 % of the dry material, more than 100 %"}},
        SumRow{"flux_without_ash_counts_its_oxides_with_the_rest",
               rf({.name = "Coke", .VM = 0.1, .SiO2 = 0.05, .CaO = 0.9}),
               {"Reductant/Flux 'Coke': volatile matter, fixed carbon and oxides add up to 105.000 % of the dry material, more than 100 %"}},
        SumRow{"flux_without_ash_within_the_whole",
               rf({.name = "Coke", .Moi = 0.02, .SiO2 = 0.03, .CaO = 0.52, .MgO = 0.02}),
               {}}),
    [](const auto& info) { return std::string(info.param.why); });
// clang-format on

}  // namespace
}  // namespace smeltwise::chemistry
