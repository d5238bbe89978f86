#include "IllustratorArtCreator.h"

#include <cmath>
#include <string>

#include "AIException.h"
#include "AITelvarColorConversion.h"
#include "EdgeloftSuites.h"
#include "IllustratorArtGeometry.h"
#include "Localization.h"
#include "ai/UnicodeString.h"

namespace {

// The sublayers of a finishing layer, each with its own title.
enum class LayerType { Bleed = 0, Grommets = 1, Marks = 2 };

// Option bits of the group transformations: the group with everything it holds.
constexpr int32_t kTransformEverything = 0x17F;

// The layer titles come from this unit's own table, loaded once, on the first
// lookup of the plug-in's life, and kept until the plug-in is unloaded.
ai::UnicodeString Localized(std::string key) {
  static telvar::locale::LazyStringTable strings("strings.xml");
  return ai::UnicodeString::FromUTF8(strings.GetString(std::move(key)));
}

ai::UnicodeString FinishingLayerTitle() {
  return Localized("plugin_name");
}
ai::UnicodeString BleedLayerTitle() {
  return Localized("bleed");
}
ai::UnicodeString GrommetsLayerTitle() {
  return Localized("grommets");
}
ai::UnicodeString MarksLayerTitle() {
  return Localized("marks");
}

ai::UnicodeString LayerTitle(LayerType type) {
  switch (type) {
    case LayerType::Bleed:
      return BleedLayerTitle();
    case LayerType::Grommets:
      return GrommetsLayerTitle();
    case LayerType::Marks:
      break;
  }
  return MarksLayerTitle();
}

// The parent's child layer of that type, made on first use on top of the parent's
// other contents. Only direct children are searched.
AILayerHandle FinishingLayer(AILayerHandle parent, LayerType type) {
  const ai::UnicodeString wanted = LayerTitle(type);
  AILayerHandle child = nullptr;
  TELVAR_AI_CALL(sAILayer->GetLayerFirstChild(parent, &child));
  while (child != nullptr) {
    ai::UnicodeString title;
    TELVAR_AI_CALL(sAILayer->GetLayerTitle(child, title));
    if (title == wanted) return child;
    AILayerHandle next = nullptr;
    TELVAR_AI_CALL(sAILayer->GetNextLayer(child, &next));
    child = next;
  }
  AILayerHandle layer = nullptr;
  TELVAR_AI_CALL(sAILayer->InsertLayer(parent, kPlaceInsideOnTop, &layer));
  TELVAR_AI_CALL(sAILayer->SetLayerTitle(layer, wanted));
  return layer;
}

// Puts the art on top of everything the layer holds.
void MoveArtToLayer(AIArtHandle art, AILayerHandle layer) {
  AIArtHandle group = nullptr;
  TELVAR_AI_CALL(sAIArt->GetFirstArtOfLayer(layer, &group));
  TELVAR_AI_CALL(sAIArt->ReorderArt(art, kPlaceInsideOnTop, group));
}

AIRealRect ToAIRealRect(const telvar_fl::Rect& rect) {
  AIRealRect result;
  result.left = static_cast<AIReal>(rect.Left());
  result.top = static_cast<AIReal>(rect.Top());
  result.right = static_cast<AIReal>(rect.Right());
  result.bottom = static_cast<AIReal>(rect.Bottom());
  return result;
}

AIRealMatrix ToAIRealMatrix(const telvar_fl::Matrix& matrix) {
  AIRealMatrix result;
  result.a = static_cast<AIReal>(matrix.A());
  result.b = static_cast<AIReal>(matrix.B());
  result.c = static_cast<AIReal>(matrix.C());
  result.d = static_cast<AIReal>(matrix.D());
  result.tx = static_cast<AIReal>(matrix.Tx());
  result.ty = static_cast<AIReal>(matrix.Ty());
  return result;
}

AIRealMatrix ToAIRealMatrix(const telvar_el::geometry::FloatMatrix& matrix) {
  return AIRealMatrix{matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty};
}

AIColor NoPaint() {
  AIColor color{};
  color.kind = kNoneColor;
  return color;
}

// The styles each piece of art starts from: no paint, no clip, no dash. The pieces set only what
// they differ in.
AIStrokeStyle EmptyStrokeStyle() {
  AIStrokeStyle stroke{};
  stroke.color = NoPaint();
  stroke.overprint = false;
  stroke.width = 1.0f;
  stroke.dash.length = 0;
  stroke.cap = 0;
  stroke.join = 0;
  stroke.miterLimit = 10.0f;
  return stroke;
}

AIPathStyle EmptyPathStyle() {
  AIPathStyle style{};
  style.fillPaint = false;
  style.strokePaint = false;
  style.fill.color = NoPaint();
  style.fill.overprint = false;
  style.stroke.color = NoPaint();
  style.stroke.overprint = false;
  style.stroke.width = 0.0f;
  style.stroke.dash.length = 0;
  style.stroke.cap = 0;
  style.stroke.join = 0;
  style.stroke.miterLimit = 0.0f;
  style.clip = false;
  style.lockClip = false;
  style.evenodd = false;
  style.resolution = 72.0f;
  return style;
}

AIRealPoint RealPoint(AIReal h, AIReal v) {
  AIRealPoint point;
  point.h = h;
  point.v = v;
  return point;
}

// Four straight edges from the top-left corner clockwise: each segment's anchor and
// out-handle sit on its corner and its in-handle on the corner before it.
void PopulateBoxSegments(const AIRealRect& rect, AIPathSegment segments[4]) {
  const AIRealPoint corners[4] = {RealPoint(rect.left, rect.top), RealPoint(rect.right, rect.top),
                                  RealPoint(rect.right, rect.bottom), RealPoint(rect.left, rect.bottom)};
  for (int i = 0; i < 4; ++i) {
    segments[i].p = corners[i];
    segments[i].out = corners[i];
    segments[i].in = corners[(i + 3) % 4];
    segments[i].corner = true;
  }
}

// A new closed rectangle path, left where the host puts new art; the caller moves it.
AIArtHandle CreateBoxArt(const AIRealRect& rect, const telvar_fl::Color& color, bool fill, bool stroke) {
  AIArtHandle art = nullptr;
  TELVAR_AI_CALL(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &art));
  AIPathSegment segments[4];
  PopulateBoxSegments(rect, segments);
  TELVAR_AI_CALL(sAIPath->SetPathSegments(art, 0, 4, segments));
  TELVAR_AI_CALL(sAIPath->SetPathClosed(art, true));

  AIPathStyle style = EmptyPathStyle();
  style.fillPaint = fill;
  style.strokePaint = stroke;
  style.fill.color = telvar_fl::ToAIColor(color);
  style.stroke.color = telvar_fl::ToAIColor(color);
  style.resolution = 2400.0f;
  TELVAR_AI_CALL(sAIPathStyle->SetPathStyle(art, &style));
  return art;
}

// An open two-point path with the given stroke, on top of the marks sublayer.
void CreateMarkStroke(const AIPathSegment segments[2], const AIStrokeStyle& stroke, AILayerHandle marks) {
  AIArtHandle path = nullptr;
  TELVAR_AI_CALL(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &path));
  TELVAR_AI_CALL(sAIPath->SetPathSegments(path, 0, 2, segments));
  TELVAR_AI_CALL(sAIPath->SetPathClosed(path, false));

  AIPathStyle style = EmptyPathStyle();
  style.strokePaint = true;
  style.stroke = stroke;
  style.resolution = 800.0f;
  TELVAR_AI_CALL(sAIPathStyle->SetPathStyle(path, &style));
  MoveArtToLayer(path, marks);
}

// One shape of the grommet drawing, centred on the origin. A host that answers
// success without a shape is refused here rather than at the next call.
AIArtHandle CreateGrommetShape(const telvar_el::geometry::GrommetShape& shape) {
  AIArtHandle art = nullptr;
  if (shape.kind == telvar_el::geometry::GrommetShape::Circle) {
    TELVAR_AI_CALL(sAIShapeConstruction->NewPointSizeOval(0.0f, 0.0f, shape.width, shape.height, true, false,
                                                          true, &art));
  } else {
    TELVAR_AI_CALL(sAIShapeConstruction->NewCenteredRect(0.0f, 0.0f, shape.width, shape.height, false, &art));
  }
  if (art == nullptr) TELVAR_AI_CALL(kCantHappenErr);
  return art;
}

} // namespace

namespace telvar_el {

IllustratorArtCreator::IllustratorArtCreator() : topLayer(nullptr) {
  const ai::UnicodeString title = FinishingLayerTitle();
  const ai::UnicodeString tilde("~", kAIPlatformCharacterEncoding);

  int32_t count = 0;
  TELVAR_AI_CALL(sAILayer->CountLayers(&count));

  auto candidate = [&](unsigned long n) {
    ai::UnicodeString text = title;
    if (n > 0) {
      text.append(tilde);
      text.append(ai::UnicodeString(std::to_string(n), kAIPlatformCharacterEncoding));
    }
    return text;
  };
  auto taken = [&](unsigned long n) {
    const ai::UnicodeString wanted = candidate(n);
    for (int32_t i = 0; i < count; ++i) {
      AILayerHandle layer = nullptr;
      TELVAR_AI_CALL(sAILayer->GetNthLayer(i, &layer));
      ai::UnicodeString existing;
      TELVAR_AI_CALL(sAILayer->GetLayerTitle(layer, existing));
      if (existing == wanted) return true;
    }
    return false;
  };
  const unsigned long n =
      geometry::FirstFreeTitleNumber(count > 0 ? static_cast<unsigned long>(count) : 0UL, taken);

  AILayerHandle layer = nullptr;
  TELVAR_AI_CALL(sAILayer->InsertLayer(nullptr, kPlaceAboveAll, &layer));
  topLayer = layer;
  TELVAR_AI_CALL(sAILayer->SetLayerTitle(topLayer, candidate(n)));
}

IllustratorArtCreator::~IllustratorArtCreator() {}

void IllustratorArtCreator::SetMediaBox(const telvar_fl::Rect& box) const {
  const AIRealRect rect = ToAIRealRect(box);
  if (!(std::isfinite(rect.left) && std::isfinite(rect.top) && std::isfinite(rect.right) &&
        std::isfinite(rect.bottom)))
    TELVAR_AI_CALL(kBadParameterErr);
  TELVAR_AI_CALL(sAIDocument->SetDocumentCropBox(&rect));
}

void IllustratorArtCreator::CreatePathArt(const telvar_fl::PathArt& art, telvar_fl::ProgressCallback*) const {
  const AIRealRect rect = ToAIRealRect(art.BBox());
  const telvar_fl::Color color = art.FillColor();
  const AIArtHandle box = CreateBoxArt(rect, color, true, false);
  MoveArtToLayer(box, FinishingLayer(topLayer, LayerType::Bleed));
}

void IllustratorArtCreator::CreateLineArt(const telvar_fl::LineArt& art, telvar_fl::ProgressCallback*) const {
  const telvar_fl::Point p1 = art.Point1();
  const telvar_fl::Point p2 = art.Point2();
  AIPathSegment segments[2];
  const AIRealPoint points[2] = {RealPoint(static_cast<AIReal>(p1.x), static_cast<AIReal>(p1.y)),
                                 RealPoint(static_cast<AIReal>(p2.x), static_cast<AIReal>(p2.y))};
  for (int i = 0; i < 2; ++i) {
    segments[i].p = points[i];
    segments[i].in = points[i];
    segments[i].out = points[i];
    segments[i].corner = false;
  }
  const AIReal thickness = static_cast<AIReal>(art.Thickness());

  // White under black: the mark shows on dark and light bleed alike. The mark's own
  // colour is not used.
  AIStrokeStyle white = EmptyStrokeStyle();
  white.color = telvar_fl::ToAIColor(telvar_fl::Color(telvar_fl::Color::CMYK, {0.0, 0.0, 0.0, 0.0}));
  white.width = thickness;
  CreateMarkStroke(segments, white, FinishingLayer(topLayer, LayerType::Marks));

  AIStrokeStyle black = EmptyStrokeStyle();
  black.color = telvar_fl::ToAIColor(telvar_fl::Color(telvar_fl::Color::CMYK, {0.0, 0.0, 0.0, 1.0}));
  black.width = thickness;
  black.dash.length = 2;
  black.dash.offset = 0.0f;
  black.dash.array[0] = 4.0f;
  black.dash.array[1] = 4.0f;
  CreateMarkStroke(segments, black, FinishingLayer(topLayer, LayerType::Marks));
}

void IllustratorArtCreator::CreatePlacedPDFArt(const telvar_fl::PlacedPDFArt& art,
                                               telvar_fl::ProgressCallback*) const {
  AILayerHandle grommet = nullptr;
  TELVAR_AI_CALL(
      sAILayer->InsertLayer(FinishingLayer(topLayer, LayerType::Grommets), kPlaceInsideOnTop, &grommet));
  TELVAR_AI_CALL(
      sAILayer->SetLayerTitle(grommet, ai::UnicodeString("<Grommet>", kAIPlatformCharacterEncoding)));
  AIArtHandle group = nullptr;
  TELVAR_AI_CALL(sAIArt->GetFirstArtOfLayer(grommet, &group));

  AIPathStyle white = EmptyPathStyle();
  white.fillPaint = true;
  white.resolution = 300.0f;
  AIPathStyle ink = white;
  white.fill.color = telvar_fl::ToAIColor(telvar_fl::Color(telvar_fl::Color::RGB, {1.0, 1.0, 1.0}));
  ink.fill.color = telvar_fl::ToAIColor(art.Color());

  for (const geometry::GrommetShape& shape : geometry::kGrommetShapes) {
    const AIArtHandle path = CreateGrommetShape(shape);
    MoveArtToLayer(path, grommet);
    TELVAR_AI_CALL(sAIPathStyle->SetPathStyle(path, shape.ink ? &ink : &white));
  }

  // Fit the drawing onto the unit square, whatever size the host gave the shapes,
  // then map the unit square onto the grommet's square in the document.
  AIRealRect bounds{};
  TELVAR_AI_CALL(sAIArt->GetArtBounds(group, &bounds));
  geometry::FloatMatrix translate{};
  geometry::FloatMatrix scale{};
  if (!geometry::UnitSquareFit(bounds.left, bounds.top, bounds.right, bounds.bottom, &translate, &scale))
    TELVAR_AI_CALL(kBadParameterErr);
  const AIRealMatrix steps[3] = {ToAIRealMatrix(translate), ToAIRealMatrix(scale),
                                 ToAIRealMatrix(art.Transformation())};
  for (const AIRealMatrix& matrix : steps)
    TELVAR_AI_CALL(sAITransformArt->TransformArt(group, &matrix, 1.0f, kTransformEverything));
}

void IllustratorArtCreator::CreateRenderedArt(const telvar_fl::RenderedArt&,
                                              telvar_fl::ProgressCallback*) const {
  // Stretched-edge bleed is not drawn in the document yet: refuse it openly rather
  // than finish a run without it.
  TELVAR_AI_CALL(kCantHappenErr);
}

void IllustratorArtCreator::CreateDuplicatedArt(const telvar_fl::DuplicatedArt&,
                                                telvar_fl::ProgressCallback*) const {
  // Mirrored bleed is not drawn in the document yet: refuse it openly rather than
  // finish a run without it.
  TELVAR_AI_CALL(kCantHappenErr);
}

} // namespace telvar_el
