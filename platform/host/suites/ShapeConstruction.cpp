// Ovals and rectangles, made as new paths on top of the current layer.
#include "DocumentSuites.h"
#include "suites/ShapeConstructionSuite.h"

namespace edgehost {
namespace {

AIErr NewShape(const Rect& box, std::vector<Segment> segments, AIArtHandle* art) {
  if (!art) return kBadParameterErr;
  if (!Finite(box.left) || !Finite(box.right) || !Finite(box.top) || !Finite(box.bottom))
    return kBadParameterErr;
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  return Guarded([&] {
    Art* path = doc->newArt(ArtType::Path, Placement::AboveAll, nullptr);
    path->segments = std::move(segments);
    path->closed = true;
    *art = ArtHandle(path);
    return kNoErr;
  });
}

// Not centred: the point is the top-left corner of the oval's box. Not circumscribed: the size is
// that of the rectangle inscribed in the oval, which is then larger by the square root of 2.
AIErr NewPointSizeOval(AIReal pointH, AIReal pointV, AIReal sizeH, AIReal sizeV, AIBoolean centered,
                       AIBoolean reversed, AIBoolean circumscribed, AIArtHandle* art) {
  EDGEHOST_ENTER(kAIShapeConstructionSuite, 3);
  double w = sizeH, h = sizeV;
  if (!circumscribed) {
    w *= std::sqrt(2.0);
    h *= std::sqrt(2.0);
  }
  double cx = centered ? pointH : pointH + w / 2;
  double cy = centered ? pointV : pointV - h / 2;
  Rect box{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
  return NewShape(box, ovalSegments(box, reversed != 0), art);
}

AIErr NewRect(AIReal top, AIReal left, AIReal bottom, AIReal right, AIBoolean reversed, AIArtHandle* art) {
  EDGEHOST_ENTER(kAIShapeConstructionSuite, 6);
  Rect box{left, bottom, right, top};
  return NewShape(box, rectSegments(box, reversed != 0), art);
}

AIErr NewCenteredRect(AIReal centerH, AIReal centerV, AIReal width, AIReal height, AIBoolean reversed,
                      AIArtHandle* art) {
  EDGEHOST_ENTER(kAIShapeConstructionSuite, 7);
  double w = width, h = height;
  Rect box{centerH - w / 2, centerV - h / 2, centerH + w / 2, centerV + h / 2};
  return NewShape(box, rectSegments(box, reversed != 0), art);
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIShapeConstructionSuite, kAIShapeConstructionSuite) {
  using namespace edgehost;
  suite.NewPointSizeOval = NewPointSizeOval;
  suite.NewRect = NewRect;
  suite.NewCenteredRect = NewCenteredRect;
}
