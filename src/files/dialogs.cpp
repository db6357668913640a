// Dialogs (first stand-in).
#include "files/dialogs.h"

#include "shell/context.h"

namespace vx::files {

void askTitleBlock(Context&) {}
// 0 is the value for no factor, so a caller has to test for it before scaling by the result.
float askZoomFactor(Context&) { return 0; }
void editPartInfo(Context&, int) {}
void editStepConditionAction(Context&, int) {}
void editReference(Context&, int) {}
void editTextAndHeight(Context&, int) {}

}  // namespace vx::files
