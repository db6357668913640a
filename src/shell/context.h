// The program's context is defined in render/context.h, the lowest layer
// that holds all of its parts; this name stays for the shell, main, the
// tools and the tests. Code below the shell includes render/context.h.
#pragma once

#include "render/context.h"
