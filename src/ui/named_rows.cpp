/*
 * Collects the named rows of two grids into one list and words their headings and places for
 * messages.
 */
#include "ui/named_rows.hpp"

#include <array>
#include <string_view>

#include "common/trim.hpp"
#include "ui/grid.hpp"

namespace smeltwise::ui {

std::vector<NamedRow> named_rows(const Grid& ores, const Grid& rfs) {
  std::vector<NamedRow> rows;
  const std::array<const Grid*, 2> grids{&ores, &rfs};
  for (int g = 0; g < 2; ++g) {
    const std::vector<entry::FieldTexts> texts = grids[g]->all_row_texts();
    for (std::size_t r = 0; r < texts.size(); ++r) {
      const std::string_view name = trim(entry::text_of(texts[r], grids[g]->layout().name_column));
      if (!name.empty()) {
        // r also counts the unnamed rows, so it stays the row's index in its own grid. The QString
        // copies the name, which is a view.
        rows.push_back({g, static_cast<int>(r),
                        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))});
      }
    }
  }
  return rows;
}

QString grid_heading(int grid) {
  return grid == 0 ? QStringLiteral("Ores") : QStringLiteral("Reductants & Fluxes");
}

QString row_place(const NamedRow& row) {
  // The name goes in last, so a "%1" typed in it is not replaced.
  return QStringLiteral("%1 row %2 '%3'")
      .arg(row.grid == 0 ? QStringLiteral("Ore") : QStringLiteral("Reductant/Flux"))
      .arg(row.row + 1)
      .arg(row.name);
}

}  // namespace smeltwise::ui
