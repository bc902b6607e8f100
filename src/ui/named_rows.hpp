// The grid rows a window of per-row figures lists (the material limits, the month's tonnes
// charged): the rows of both grids that have a name, in grid order, and how such a window
// heads and names them. A row without a name is no material the user can point at, so it is
// not listed; what it holds stays with it.
#pragma once

#include <QString>
#include <vector>

namespace smeltwise::ui {

class Grid;

// A listed row: which grid (0 ores, 1 reductants/fluxes), its row (from 0) and its name.
struct NamedRow {
  int grid = 0;
  int row = 0;
  QString name;
};

// The named rows of `ores`, then of `rfs`; a name is read trimmed.
[[nodiscard]] std::vector<NamedRow> named_rows(const Grid& ores, const Grid& rfs);

// The heading of a grid's rows: "Ores", "Reductants & Fluxes".
[[nodiscard]] QString grid_heading(int grid);

// A row as the windows' messages name it: "Ore row 2 'Namaqua'", "Reductant/Flux row 1 'Coke'".
[[nodiscard]] QString row_place(const NamedRow& row);

}  // namespace smeltwise::ui
