// dimecheck: reads a DXF file with the dime library and prints how many
// entities of each kind its ENTITIES section holds ("LINE 12"), one kind a
// line, sorted by name. Exit status 1 when the file cannot be read or parsed.
#include <dime/Input.h>
#include <dime/Model.h>
#include <dime/State.h>
#include <dime/entities/Entity.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

bool countEntity(const dimeState*, dimeEntity* e, void* data) {
  auto* counts = static_cast<std::map<std::string, int>*>(data);
  ++(*counts)[e->getEntityName()];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dimecheck FILE.DXF\n");
    return 2;
  }
  dimeInput in;
  if (!in.setFile(argv[1])) {
    std::fprintf(stderr, "dimecheck: cannot open %s\n", argv[1]);
    return 1;
  }
  dimeModel model;
  if (!model.read(&in)) {
    std::fprintf(stderr, "dimecheck: parse error near line %d\n", in.getFilePosition());
    return 1;
  }
  std::map<std::string, int> counts;
  model.traverseEntities(countEntity, &counts);
  for (const auto& [name, n] : counts) std::printf("%s %d\n", name.c_str(), n);
  return 0;
}
