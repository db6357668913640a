// The interpreter and the full redraw under their former name, for code
// that has not moved its include to render/interpreter.h and
// render/redraw.h yet.
#pragma once

#include "render/interpreter.h"
#include "render/redraw.h"
