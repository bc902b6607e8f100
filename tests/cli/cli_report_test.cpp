// What smeltwise-cli says of an LP whose cost falls without end: its method line and its JSON
// name the material a credit pays to charge. Built from the result as the optimiser gives it:
// no valid sheet reaches such settings.
#include "cli/cli_report.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace smeltwise::cli {
namespace {

using ::testing::HasSubstr;

optimiser::UnboundedCharge graphite_pays() {
  return {{{"Graphite", 1.0, -99100.0, 900.0, -10000.0}}, -99100.0, 10.0};
}

TEST(CliReport, UnboundedLpIsNamedInTheMethodLineAndTheJson) {
  SolvedCharge charge;
  charge.result.success = true;
  charge.result.backend = "greedy";
  charge.result.lines = {{"Coke", 1.0, 300.0, 0}};
  charge.result.unbounded = graphite_pays();
  EXPECT_THAT(text_report(charge),
              ::testing::StartsWith("Smeltwise charge for HC FeMn, 1.000 MT of metal, found by the "
                                    "greedy fallback (the LP has no cheapest charge: its cost "
                                    "falls without end with ever more of Graphite)\n"));
  const Json doc = json_report(charge);
  ASSERT_TRUE(doc.contains("unbounded"));
  EXPECT_EQ(doc["unbounded"]["materials"][0]["name"], "Graphite");
  EXPECT_EQ(doc["unbounded"]["materials"][0]["objective_per_mt"], -99100.0);
  EXPECT_EQ(doc["unbounded"]["price_per_kwh"], 10.0);

  charge.result.unbounded.reset();
  EXPECT_FALSE(json_report(charge).contains("unbounded"));
  EXPECT_THAT(text_report(charge), HasSubstr("no LP backend found a charge"));
}

TEST(CliReport, WhyJsonCarriesTheUnboundedLp) {
  optimiser::InfeasibilityExplanation e;
  e.elastic_solved = true;
  optimiser::ChargeWhy why{{}, e};
  EXPECT_TRUE(why_json(why)["explanation"]["unbounded"].is_null());
  why.explanation->unbounded = graphite_pays();
  const Json u = why_json(why)["explanation"]["unbounded"];
  EXPECT_EQ(u["text"],
            "the LP has no cheapest charge: its cost falls without end with ever more of "
            "Graphite");
  EXPECT_EQ(u["materials"][0]["kwh_per_mt"], -10000.0);
}

}  // namespace
}  // namespace smeltwise::cli
