// The host's open document, as the document suites see it: opening and closing, the undo snapshot,
// handles of art, layers and custom colours, and the progress bar with its cancel test.
//
// Everything lives in the current Host (Host::current()) and goes with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "edgehost/document.h"
#include "sdk/Types.h"

namespace edgehost {

// ---- the open document ----
// Makes the document the current one (a previous one is closed) and takes the first undo snapshot.
void OpenDocument(std::unique_ptr<Document> document);
// The current document, null when none is open.
Document* CurrentDocument();
void CloseDocument();

// ---- undo ----
// Takes the snapshot that Undo Suite function 1 restores. The host takes one at the start of each
// menu and action message; opening a document takes the first.
void BeginUndoableChanges();
// Restores the last snapshot exactly; handles of objects made since then become stale.
// Answers false when there is no document or no snapshot.
bool UndoChanges();
// The last snapshot, what UndoChanges would restore; null when there is none.
const Document* UndoSnapshot();

// ---- handles ----
// One handle per object and kind, the same every time it is asked for; a removed object's handle
// is stale (answered with kStaleHandleErr and counted by the host).
AIArtHandle ArtHandle(const Art* art);
AILayerHandle LayerHandle(const Art* layer); // a layer's art group
// The object of a handle, null for a null, stale or foreign handle.
Art* ArtOf(AIArtHandle art);
Art* LayerOf(AILayerHandle layer);
// The opacity mask of art, one handle per masked art; null when art has none. MaskOwnerOf answers
// the masked art of a live handle whose art still has a mask, else null.
AIMaskRef MaskHandle(const Art* art);
Art* MaskOwnerOf(AIMaskRef mask);
AICustomColorHandle CustomColorHandle(const std::string& name);
AIDocumentHandle DocumentHandle(); // null when no document is open

// ---- leaks ----
// Art objects alive that neither the open document nor its undo snapshot holds: rasters and other
// art that a suite made and nothing keeps.
long ArtOutsideTheDocument();

// ---- progress ----
struct ProgressRecord {
  bool shown = false;      // a text was set and the bar not closed since
  std::string text;        // the last text set
  std::vector<int> values; // every update's current value, in order
  std::vector<int> maxima; // and its maximum
  int closes = 0;
  int idles = 0;       // User Suite function 15
  int cancelTests = 0; // User Suite function 0
};
const ProgressRecord& Progress();
void ClearProgress();
// From the nth cancel test on (counted from 1 since the last ClearProgress) the host answers that
// the user cancelled; 0 never does.
void CancelAtTest(int n);

} // namespace edgehost
