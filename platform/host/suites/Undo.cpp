// Undo of the current message's document changes.
#include "DocumentSuites.h"
#include "suites/UndoSuite.h"

namespace edgehost {
namespace {

AIErr Undo() {
  EDGEHOST_ENTER(kAIUndoSuite, 1);
  return Guarded([] { return edgehost::UndoChanges() ? kNoErr : kCantHappenErr; });
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIUndoSuite, kAIUndoSuite) {
  suite.UndoChanges = edgehost::Undo;
}
