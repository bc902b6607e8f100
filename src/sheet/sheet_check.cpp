/*
 * Checks sheet JSON against a window's grid sizes and answers with either a sheet or a list of
 * faults. The reader's own faults come first, then those of the "limits" and "furnace" sections;
 * finish() is called only when there are none of either. A std::exception becomes a single fault.
 */
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "sheet/sheet.hpp"
#include "sheet/sheet_file.hpp"
#include "sheet/text_reading.hpp"

namespace smeltwise::sheet {
namespace {

SheetCheck one_fault(std::string fault) {
  SheetCheck check;
  check.faults.push_back(std::move(fault));
  check.fault_count = 1;
  return check;
}

}  // namespace

SheetCheck check_sheet(std::string_view json_text, GridRows capacity) {
  try {
    detail::Reading reading = detail::read_text(json_text, capacity);
    if (!reading.reader) return one_fault(reading.stop);
    std::vector<std::string> section_faults = reading.reader->section_faults();
    // Rows past the capacity raise the reader's count but do not make finish() fail, so the count
    // has to be tested first.
    if (reading.reader->fault_count() > 0 || !section_faults.empty()) {
      SheetCheck check;
      check.faults = reading.reader->faults();
      check.fault_count = reading.reader->fault_count();
      for (std::string& fault : section_faults) {
        // Counted even when the list is full: with 100 faults listed and two more here, the count
        // is 102 and the list stays at 100.
        ++check.fault_count;
        if (check.faults.size() < MAX_LISTED_FAULTS) check.faults.push_back(std::move(fault));
      }
      return check;
    }
    Result<Sheet> sheet = reading.reader->finish();
    if (!sheet) return one_fault(sheet.error());
    SheetCheck check;
    check.sheet = std::move(sheet).value();
    return check;
  } catch (const std::exception& ex) {
    return one_fault(std::string("The sheet could not be read: ") + ex.what());
  }
}

SheetCheck check_sheet_file(const std::filesystem::path& path, GridRows capacity) {
  try {
    Result<std::string> text = detail::read_sheet_file(path);
    if (!text) return one_fault(text.error());
    return check_sheet(text.value(), capacity);
  } catch (const std::exception& ex) {
    return one_fault("Cannot read the sheet " + path.string() + ": " + ex.what());
  }
}

}  // namespace smeltwise::sheet
