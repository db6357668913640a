// The catalogue at hand in the part information form: the entries of
// "PART.DAT" as a list in the look of the file browser, filtered as the
// user types, from which a click fills the part number and the
// manufacturer; and whether a part is in the catalogue at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {
struct Session;
}

namespace vx::edit {

// One line of the catalogue: "MANUFACTURER,PART NUMBER,DESCRIPTION,COST".
struct CatalogueEntry {
  std::string manufacturer, partNumber, description;
};

// Every line with at least two commas, in catalogue order (lines ended by
// CR LF or LF; the description is what follows the second comma up to the
// next one).
std::vector<CatalogueEntry> catalogueEntries(std::string_view text);

// True when a line of the catalogue begins with "manufacturer,part number,"
// (as the parts list finds a part: exactly, capitals counting).
bool inCatalogue(std::string_view text, const std::string& manufacturer, const std::string& partNumber);

// The entries whose part number or description holds `typed` (blanks at
// either end left out; small and capital letters alike), in order; all of
// them when `typed` is blank.
std::vector<const CatalogueEntry*> filterCatalogue(const std::vector<CatalogueEntry>& entries, std::string_view typed);

// The list on the screen, over everything, which it puts back when it
// closes: a white frame at the top left as the file browser's, the typed
// filter on its first row, a page of entries below (part number,
// manufacturer, description). Typing and Backspace change the filter, Page
// Down and Page Up turn the pages; a left click on an entry picks it, a
// right click or Escape picks nothing, Enter the first entry shown. Starts
// with `typed` as the filter. Nullopt when nothing was picked or the
// catalogue cannot be read.
std::optional<CatalogueEntry> pickFromCatalogue(Session& c, const std::string& typed);

}  // namespace vx::edit
