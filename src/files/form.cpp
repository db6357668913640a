// Form editor and file-name dialog (first stand-in).
#include "files/form.h"

#include "shell/context.h"

namespace vx::files {

void editForm(Context&, std::vector<FormField>&) {}
std::string trimRight(const std::string& s) { return s; }
std::string trimLeft(const std::string& s) { return s; }
bool fieldAccepts(int, unsigned char) { return true; }
void askFileName(Context& c, int) { c.state.currentFileName.clear(); }

}  // namespace vx::files
