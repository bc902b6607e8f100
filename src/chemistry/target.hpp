// The wanted metal analysis (percent) and slag basicity (ratio) of one calculation.
#pragma once

namespace smeltwise::chemistry {

// Keys in record order: Mn, Si, Fe, C, P, S, then S.Basicity.
struct Target {
  double Mn = 0, Si = 0, Fe = 0, C = 0, P = 0, S = 0;
  double S_Basicity = 0;

  friend bool operator==(const Target&, const Target&) = default;
};

}  // namespace smeltwise::chemistry
