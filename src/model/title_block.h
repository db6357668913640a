// The texts of the title block that PRINT asks for and puts on the page:
// company, title, description, date, number, and the parts list's heading.
#pragma once

#include <array>
#include <string>

namespace vx::model {

using TitleBlock = std::array<std::string, 6>;

}  // namespace vx::model
