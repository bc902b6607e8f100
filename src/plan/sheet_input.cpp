/*
 * Copies the sheet's parts into the input by position, so their order matters.
 */
#include "plan/sheet_input.hpp"

namespace smeltwise::plan {

calculation::CalculationInput input_of(const sheet::Sheet& sheet) {
  return {sheet.product,           sheet.targets, sheet.ores,
          sheet.reductants_fluxes, sheet.limits,  sheet.furnace};
}

}  // namespace smeltwise::plan
