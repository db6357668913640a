// Block fixtures shared by the block file tests and the damage tests.
#pragma once

#include "files/block_file.h"

namespace vx::test {

// Two instances (numbers 3 and 7) with records, one holding a double quote,
// three nodes (rows 5, 6, 9) and two wires, one of them dashed.
files::Block twoInstanceBlock();

}  // namespace vx::test
