#include "IllustratorArtCreator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "AIException.h"
#include "AITelvarColorConversion.h"
#include "EdgeloftSuites.h"
#include "IllustratorArtGeometry.h"
#include "IllustratorEdgeTiles.h"
#include "IllustratorHostObjects.h"
#include "Localization.h"
#include "MirroredBleedGeometry.h"
#include "TELVAR_GeneratedArt.h"
#include "TELVAR_Progress.h"
#include "ai/UnicodeString.h"

// ---- Layer scheme ------------------------------------------------------------------------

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

// Calls `visit` with each top-level layer, from the top, and whether it is visible: the finishing
// layers of earlier runs and of this one among them. A layer the host hands out as null is
// passed over.
template <class Visit>
void ForEachLayer(Visit visit) {
  int32_t count = 0;
  TELVAR_AI_CALL(sAILayer->CountLayers(&count));
  for (int32_t i = 0; i < count; ++i) {
    AILayerHandle layer = nullptr;
    TELVAR_AI_CALL(sAILayer->GetNthLayer(i, &layer));
    if (layer == nullptr) continue;
    AIBoolean visible = false;
    TELVAR_AI_CALL(sAILayer->GetLayerVisible(layer, &visible));
    visit(layer, visible != 0);
  }
}

template <class Visit>
void ForEachVisibleLayer(Visit visit) {
  ForEachLayer([&](AILayerHandle layer, bool visible) {
    if (visible) visit(layer);
  });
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

} // namespace telvar_el

// ---- Boxes and marks ---------------------------------------------------------------------

namespace {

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

// A new closed rectangle path, left where the host puts new art (in the user's current layer):
// the caller moves it and then releases it, and a failure on the way removes it again.
telvar_el::TemporaryArt CreateBoxArt(const AIRealRect& rect, const telvar_fl::Color& color, bool fill,
                                     bool stroke) {
  telvar_el::TemporaryArt box;
  TELVAR_AI_CALL(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, box.Receive()));
  const AIArtHandle art = box.get();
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
  return box;
}

// An open two-point path with the given stroke, on top of the marks sublayer.
void CreateMarkStroke(const AIPathSegment segments[2], const AIStrokeStyle& stroke, AILayerHandle marks) {
  telvar_el::TemporaryArt mark; // in the user's current layer until it is moved
  TELVAR_AI_CALL(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, mark.Receive()));
  const AIArtHandle path = mark.get();
  TELVAR_AI_CALL(sAIPath->SetPathSegments(path, 0, 2, segments));
  TELVAR_AI_CALL(sAIPath->SetPathClosed(path, false));

  AIPathStyle style = EmptyPathStyle();
  style.strokePaint = true;
  style.stroke = stroke;
  style.resolution = 800.0f;
  TELVAR_AI_CALL(sAIPathStyle->SetPathStyle(path, &style));
  MoveArtToLayer(path, marks);
  mark.Release();
}

// One shape of the grommet drawing, centred on the origin, in the user's current layer until the
// caller moves it. A host that answers success without a shape is refused here rather than at
// the next call.
telvar_el::TemporaryArt CreateGrommetShape(const telvar_el::geometry::GrommetShape& shape) {
  telvar_el::TemporaryArt art;
  if (shape.kind == telvar_el::geometry::GrommetShape::Circle) {
    TELVAR_AI_CALL(sAIShapeConstruction->NewPointSizeOval(0.0f, 0.0f, shape.width, shape.height, true, false,
                                                          true, art.Receive()));
  } else {
    TELVAR_AI_CALL(
        sAIShapeConstruction->NewCenteredRect(0.0f, 0.0f, shape.width, shape.height, false, art.Receive()));
  }
  if (art.get() == nullptr) TELVAR_AI_CALL(kCantHappenErr);
  return art;
}

} // namespace

namespace telvar_el {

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
  telvar_el::TemporaryArt box = CreateBoxArt(rect, color, true, false);
  MoveArtToLayer(box.get(), FinishingLayer(topLayer, LayerType::Bleed));
  box.Release();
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
    telvar_el::TemporaryArt made = CreateGrommetShape(shape);
    MoveArtToLayer(made.get(), grommet);
    const AIArtHandle path = made.Release();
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

} // namespace telvar_el

// ---- Stretched edge ------------------------------------------------------------------------

namespace {

// The host calls RasterizeProgressProc from inside a rasterization and hands it nothing of ours:
// these globals are all it reaches. They are set before each tile's rasterization and cleared
// once the host has returned, so only one rasterization may run at a time.
bool gCancelled = false;
telvar_fl::ProgressCallback* gProgressCallback = nullptr;
// Any other exception of the progress chain: no exception may cross into the host, so it waits
// here and is raised once the host's call has returned.
std::exception_ptr gProgressFailure;

// The host's rasterize progress callback: 1 lets the rasterization go on, 0 stops it. Without a
// tile's progress (another user of the callback) or without a total there is nothing to report.
ASBoolean RasterizeProgressProc(long current, long total) {
  if (gProgressCallback == nullptr || total <= 0) return 1;
  try {
    gProgressCallback->UpdateProgress(static_cast<double>(current) / static_cast<double>(total));
    return 1;
  } catch (const telvar_fl::CancelledException&) {
    gCancelled = true;
  } catch (...) {
    gProgressFailure = std::current_exception();
  }
  return 0;
}

// Where the art paints, as the host measures it.
AIRealRect BoundsOf(AIArtHandle art) {
  AIRealRect bounds{};
  TELVAR_AI_CALL(sAIArt->GetArtBounds(art, &bounds));
  return bounds;
}

// Appends every art object of the source set to the destination set.
void AddToArtSet(AIArtSet source, AIArtSet destination) {
  int32_t count = 0;
  TELVAR_AI_CALL(sAIArtSet->CountArtSet(source, &count));
  for (int32_t i = 0; i < count; ++i) {
    AIArtHandle art = nullptr;
    TELVAR_AI_CALL(sAIArtSet->IndexArtSet(source, i, &art));
    TELVAR_AI_CALL(sAIArtSet->AddArtToArtSet(destination, art));
  }
}

// The art of every visible top-level layer, the finishing layers of this run and of earlier runs
// included: strips made before in this run reach into the later strips' ends and so fill the
// bleed corners.
void CollectVisibleArt(AIArtSet collected) {
  ForEachVisibleLayer([&](AILayerHandle layer) {
    telvar_el::ScopedArtSet layerArt;
    TELVAR_AI_CALL(sAIArtSet->LayerArtSet(layer, layerArt.get()));
    AddToArtSet(layerArt.get(), collected);
    layerArt.Dispose();
  });
}

// The collected art with where each object paints, read once for all tiles of a piece.
struct CollectedArt {
  std::vector<AIArtHandle> art;
  std::vector<telvar_el::tiles::RealRect> bounds;
};
CollectedArt WithBounds(AIArtSet collected) {
  CollectedArt out;
  int32_t count = 0;
  TELVAR_AI_CALL(sAIArtSet->CountArtSet(collected, &count));
  for (int32_t i = 0; i < count; ++i) {
    AIArtHandle art = nullptr;
    TELVAR_AI_CALL(sAIArtSet->IndexArtSet(collected, i, &art));
    const AIRealRect b = BoundsOf(art);
    out.art.push_back(art);
    out.bounds.push_back(telvar_el::tiles::RealRect{b.left, b.top, b.right, b.bottom});
  }
  return out;
}

// The collected art that can reach the tile, in a set of its own: a long edge's tiles each draw
// their own few objects, not the whole page.
void FillTileArtSet(AIArtSet set, const CollectedArt& collected, const telvar_el::tiles::RealRect& tile,
                    double resolution) {
  for (std::size_t i : telvar_el::tiles::ArtReachingTile(collected.bounds, tile, resolution))
    TELVAR_AI_CALL(sAIArtSet->AddArtToArtSet(set, collected.art[i]));
}

// The raster type to rasterize with and its channel count (alpha included), by the document's
// colour model code: 0 gray, 1 RGB, any other CMYK.
struct RasterKind {
  int32_t type;
  int32_t channels;
};
RasterKind RasterKindOf(int16_t colorModel) {
  switch (colorModel) {
    case 0:
      return RasterKind{kRasterizeAGrayscale, 2};
    case 1:
      return RasterKind{kRasterizeARGB, 4};
    default:
      return RasterKind{kRasterizeACMYK, 5};
  }
}

// Aliased, so that the edge pixels are the artwork's own colours and not a blend with the white
// beyond the trim.
AIRasterizeSettings RasterizeSettings(const RasterKind& kind, double resolution) {
  AIRasterizeSettings settings{};
  settings.type = kind.type;
  settings.resolution = static_cast<AIReal>(resolution);
  settings.antialiasing = 0;
  settings.options = 1;
  settings.ccoptions = AIColorConvertOptions{0};
  settings.preserveSpotColors = true;
  return settings;
}

telvar_el::tiles::RealRect ToTileRect(const AIRealRect& rect) {
  return telvar_el::tiles::RealRect{rect.left, rect.top, rect.right, rect.bottom};
}

AIRealRect ToAIRealRect(const telvar_el::tiles::RealRect& rect) {
  AIRealRect result;
  result.left = rect.left;
  result.top = rect.top;
  result.right = rect.right;
  result.bottom = rect.bottom;
  return result;
}

telvar_el::geometry::FloatMatrix ToFloatMatrix(const AIRealMatrix& m) {
  return telvar_el::geometry::FloatMatrix{m.a, m.b, m.c, m.d, m.tx, m.ty};
}

AISlice ToSlice(const telvar_el::tiles::PixelBox& box, int32_t channels) {
  return AISlice{box.top, box.left, box.bottom, box.right, 0, channels};
}

// Points the progress procedure at one tile's progress for the length of one rasterization and
// clears it again however the host's call ends.
class TileProgressScope {
 public:
  explicit TileProgressScope(telvar_fl::ProgressCallback* progress) {
    gCancelled = false;
    gProgressFailure = nullptr;
    gProgressCallback = progress;
  }
  ~TileProgressScope() {
    gProgressCallback = nullptr;
    gProgressFailure = nullptr;
  }
  TileProgressScope(const TileProgressScope&) = delete;
  TileProgressScope& operator=(const TileProgressScope&) = delete;

  // After the host's call: a failure of the progress chain is raised as it was; a cancel is a
  // cancel whatever code the host answered for the stopped work; otherwise the host's code.
  void Finish(AIErr code) {
    gProgressCallback = nullptr;
    if (gProgressFailure) std::rethrow_exception(std::exchange(gProgressFailure, nullptr));
    if (gCancelled) throw telvar_fl::CancelledException();
    TELVAR_AI_CALL(code);
  }
};

// One tile of the capture, rasterized into a raster of its own that `tile` removes again.
void RasterizeTile(AIArtSet art, const AIRasterizeSettings& settings, const telvar_el::tiles::RealRect& rect,
                   telvar_fl::ProgressCallback* progress, telvar_el::TemporaryArt& tile) {
  const AIRealRect bounds = ToAIRealRect(rect);
  TileProgressScope scope(progress);
  const AIErr code = sAIRasterize->Rasterize(art, &settings, &bounds, kPlaceAboveAll, nullptr, tile.Receive(),
                                             RasterizeProgressProc);
  scope.Finish(code);
}

// The record of each strip raster, from the first tile's: one pixel across the edge, the piece's
// length along it.
void ApplyStripRecords(const std::vector<telvar_el::TemporaryArt>& strips,
                       const std::vector<telvar_el::tiles::Span>& pieces, const AIRasterRecord& tile,
                       bool tall) {
  const int32_t bytesPerPixel = tile.bitsPerPixel / 8;
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const int16_t length = static_cast<int16_t>(pieces[i].length());
    AIRasterRecord record = tile;
    record.bounds.top = 0;
    record.bounds.left = 0;
    record.bounds.right = tall ? 1 : length;
    record.bounds.bottom = tall ? length : 1;
    record.byteWidth = bytesPerPixel * (record.bounds.right - record.bounds.left);
    TELVAR_AI_CALL(sAIRaster->SetRasterInfo(strips[i].get(), &record));
  }
}

// Copies the first line of pixels of a tile raster into the strip rasters, where it belongs along
// the edge, clamped to the strip.
void CopyFirstLine(AIArtHandle tile, const AIRasterRecord& record, const telvar_el::tiles::RealRect& rect,
                   double resolution, bool tall, int32_t channels, float leftPixels, float topPixels,
                   const std::vector<telvar_el::TemporaryArt>& strips,
                   const std::vector<telvar_el::tiles::Span>& pieces) {
  namespace tiles = telvar_el::tiles;
  const tiles::PixelBox source = tiles::FirstLine(
      tiles::PixelBox{record.bounds.top, record.bounds.left, record.bounds.bottom, record.bounds.right},
      tall);
  const int32_t width = source.right - source.left;
  const int32_t height = source.bottom - source.top;
  const int32_t bytesPerPixel = record.bitsPerPixel / 8;
  if (width <= 0 || height <= 0 || bytesPerPixel <= 0) return;

  const tiles::PixelBox work = tiles::WorkBox(source, rect.top, rect.left, resolution);
  const AISlice sourceSlice = ToSlice(source, channels);
  const AISlice workSlice = ToSlice(work, channels);
  telvar_el::ScopedBlock block(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                               static_cast<std::size_t>(bytesPerPixel));
  AITile pixels{};
  pixels.data = block.get();
  pixels.bounds = workSlice;
  pixels.rowBytes = width * bytesPerPixel;
  pixels.colBytes = bytesPerPixel;
  pixels.planeBytes = 0;
  for (int i = 0; i < kMaxChannels; ++i) pixels.channelInterleave[i] = static_cast<int16_t>(i);
  TELVAR_AI_CALL(sAIRaster->GetRasterTile(tile, &sourceSlice, &pixels, &workSlice));

  const tiles::Span strip = tiles::StripRange(work, tall, leftPixels, topPixels);
  for (const tiles::Copy& copy : tiles::TileCopies(strip, tiles::AlongEdge(work, tall), pieces)) {
    AISlice destination{0, 0, 1, 1, 0, channels};
    AISlice from = workSlice;
    if (tall) {
      destination.top = copy.destination.begin;
      destination.bottom = copy.destination.end;
      from.top = copy.work.begin;
      from.bottom = copy.work.end;
    } else {
      destination.left = copy.destination.begin;
      destination.right = copy.destination.end;
      from.left = copy.work.begin;
      from.right = copy.work.end;
    }
    TELVAR_AI_CALL(sAIRaster->SetRasterTile(strips[copy.piece].get(), &destination, &pixels, &from));
  }
  block.Dispose();
}

} // namespace

namespace telvar_el {

void IllustratorArtCreator::CreateRenderedArt(const telvar_fl::RenderedArt& art,
                                              telvar_fl::ProgressCallback* progress) const {
  const tiles::RealRect capture = ToTileRect(ToAIRealRect(art.CaptureBox()));
  const tiles::RealRect render = ToTileRect(ToAIRealRect(art.RenderBox()));
  const AIRealMatrix transformation = ToAIRealMatrix(art.Transformation());
  const double resolution = art.Resolution();

  // Nothing to capture, or a strip under one pixel: no raster, and nothing to divide by.
  const bool tall = tiles::IsTall(capture);
  const int64_t length = tiles::StripLength(render, tall);
  const std::vector<tiles::RealRect> walk = tiles::TileWalk(capture, tiles::TileSide(resolution));
  if (length == 0 || walk.empty()) return;

  ScopedArtSet collected;
  CollectVisibleArt(collected.get());
  const CollectedArt collectedArt = WithBounds(collected.get());

  int16_t colorModel = 0;
  TELVAR_AI_CALL(sAIDocument->GetDocumentColorModel(&colorModel));
  const RasterKind kind = RasterKindOf(colorModel);
  const AIRasterizeSettings settings = RasterizeSettings(kind, resolution);

  // The strip in rasters of at most 32767 pixels each, as raster bounds are 16-bit. They wait in
  // the finishing layer, below the bleed sublayer and so outside the collected art, and are
  // removed again unless they are complete.
  const AILayerHandle bleed = FinishingLayer(topLayer, LayerType::Bleed);
  AIArtHandle bleedGroup = nullptr;
  TELVAR_AI_CALL(sAIArt->GetFirstArtOfLayer(bleed, &bleedGroup));
  const std::vector<tiles::Span> pieces = tiles::StripPieces(length);
  std::vector<TemporaryArt> strips(pieces.size());
  for (TemporaryArt& strip : strips)
    TELVAR_AI_CALL(sAIArt->NewArt(kRasterArt, kPlaceBelow, bleedGroup, strip.Receive()));

  const float leftPixels = tiles::LeftInPixels(capture, resolution);
  const float topPixels = tiles::TopInPixels(capture, resolution);
  for (std::size_t i = 0; i < walk.size(); ++i) {
    TemporaryArt tile;
    {
      ScopedArtSet tileArt;
      FillTileArtSet(tileArt.get(), collectedArt, walk[i], resolution);
      {
        const tiles::Share share = tiles::ProgressShare(capture, walk[i]);
        telvar_fl::ScopedProgressCallback tileProgress(share.start, share.end, progress);
        RasterizeTile(tileArt.get(), settings, walk[i], &tileProgress, tile);
      }
      tileArt.Dispose();
    }
    AIRasterRecord record{};
    TELVAR_AI_CALL(sAIRaster->GetRasterInfo(tile.get(), &record));
    if (i == 0) ApplyStripRecords(strips, pieces, record, tall);
    CopyFirstLine(tile.get(), record, walk[i], resolution, tall, kind.channels, leftPixels, topPixels, strips,
                  pieces);
    tile.Dispose();
  }

  // The truncated strip stretched back over the whole render box, each piece where its pixels
  // belong along it.
  const geometry::FloatMatrix matrix =
      tiles::StripMatrix(ToFloatMatrix(transformation), render, tall, length);
  for (std::size_t i = 0; i < strips.size(); ++i) {
    const AIRealMatrix placed = ToAIRealMatrix(tiles::PieceMatrix(matrix, tall, pieces[i].begin));
    TELVAR_AI_CALL(sAIRaster->SetRasterMatrix(strips[i].get(), &placed));
  }
  for (TemporaryArt& strip : strips) {
    MoveArtToLayer(strip.get(), bleed);
    strip.Release();
  }
  collected.Dispose();
}

} // namespace telvar_el

// ---- Mirrored bleed ------------------------------------------------------------------------
//
// Each band is a "<Group>" sublayer of the bleed sublayer holding one clip group: the clip over
// the band's place in the bleed and under it a mirrored copy of the visible artwork that meets
// the band. The walks over host art only collect handles; the caller disposes what they collected
// once the walk is over, so no walk meets art disposed under it.

namespace {

namespace mirror = telvar_el::mirror;
using telvar_el::geometry::FloatMatrix;
using ArtList = std::vector<AIArtHandle>;

// Option bits of the mirroring, given to each leaf alone: without the line-scaling bit, since a
// reflection keeps every stroke's width.
constexpr int32_t kTransformLeaves = 0x4F;

// The flattener keeps vectors wherever it can, and rasterizes the rest finely.
constexpr AIFlatteningOptions kBandFlattening{0x10210, 100, 1200.0f, 300.0f};

AIArtType TypeOf(AIArtHandle art) {
  AIArtType type = 0;
  TELVAR_AI_CALL(sAIArt->GetArtType(art, &type));
  return type;
}

bool HasAttributes(AIArtHandle art, int32_t mask) {
  int32_t value = 0;
  TELVAR_AI_CALL(sAIArt->GetArtUserAttr(art, mask, &value));
  return value == mask;
}

bool IsClipGroup(AIArtHandle group) {
  AIBoolean clipped = false;
  TELVAR_AI_CALL(sAIGroup->GetGroupClipped(group, &clipped));
  return clipped;
}

bool Overlap(const AIRealRect& a, const AIRealRect& b) {
  return sAIRealMath->AIRealRectOverlap(&a, &b);
}

// Calls `visit` with each child of the art in sibling order. The next sibling is fetched before
// the child is visited, so a visit may dispose the child. Stops at the first visit that answers
// true and answers that child; null when none did.
template <class Visit>
AIArtHandle FindChild(AIArtHandle art, Visit visit) {
  AIArtHandle child = nullptr;
  TELVAR_AI_CALL(sAIArt->GetArtFirstChild(art, &child));
  while (child != nullptr) {
    AIArtHandle next = nullptr;
    TELVAR_AI_CALL(sAIArt->GetArtSibling(child, &next));
    if (visit(child)) return child;
    child = next;
  }
  return nullptr;
}

template <class Visit>
void ForEachChild(AIArtHandle art, Visit visit) {
  FindChild(art, [&](AIArtHandle child) {
    visit(child);
    return false;
  });
}

// The member of a clip group that clips the others; null when it has none.
AIArtHandle ClipPathOf(AIArtHandle group) {
  return FindChild(group, [](AIArtHandle child) { return HasAttributes(child, kArtIsClipMask); });
}

// Each object of the list goes, whatever the host answers: one that is gone already or cannot go
// leaves the rest of the band as it is.
void DisposeEach(const ArtList& list) {
  for (AIArtHandle art : list) sAIArt->DisposeArt(art);
}

// A new style parser of the host, released however the work ends.
class ScopedStyleParser {
 public:
  ScopedStyleParser() { TELVAR_AI_CALL(sAIArtStyleParser->NewParser(&parser)); }
  ~ScopedStyleParser() {
    if (parser != nullptr) sAIArtStyleParser->DisposeParser(parser);
  }
  ScopedStyleParser(const ScopedStyleParser&) = delete;
  ScopedStyleParser& operator=(const ScopedStyleParser&) = delete;

  AIStyleParser get() const { return parser; }
  void Dispose() {
    AIStyleParser held = std::exchange(parser, nullptr);
    if (held != nullptr) TELVAR_AI_CALL(sAIArtStyleParser->DisposeParser(held));
  }

 private:
  AIStyleParser parser = nullptr;
};

int32_t CountOf(AIArtSet set) {
  int32_t count = 0;
  TELVAR_AI_CALL(sAIArtSet->CountArtSet(set, &count));
  return count;
}

AIArtHandle MemberOf(AIArtSet set, int32_t index) {
  AIArtHandle art = nullptr;
  TELVAR_AI_CALL(sAIArtSet->IndexArtSet(set, index, &art));
  return art;
}

mirror::Box ToBox(const AIRealRect& r) {
  return mirror::Box{r.left, r.top, r.right, r.bottom};
}

// Whether the art meets the rectangle; a clip group is judged by its clip path alone, a plain
// group by its members. Every art is asked for its bounds, so an art the host cannot measure is
// an error, but a group's own bounds decide nothing.
bool ArtIntersects(AIArtHandle art, AIRealRect rect) {
  const AIArtType type = TypeOf(art);
  const AIRealRect bounds = BoundsOf(art);
  if (type != kGroupArt) return Overlap(rect, bounds);
  if (IsClipGroup(art)) {
    const AIArtHandle clip = ClipPathOf(art);
    return clip != nullptr && Overlap(rect, BoundsOf(clip));
  }
  return FindChild(art, [&](AIArtHandle child) { return ArtIntersects(child, rect); }) != nullptr;
}

// Lists each hidden object at or under the art; what lies under a hidden group goes with it.
void RecursiveRemoveNonVisibleArt(AIArtHandle art, ArtList* hidden) {
  const AIArtType type = TypeOf(art);
  if (HasAttributes(art, kArtHidden)) {
    hidden->push_back(art);
    return;
  }
  if (type == kGroupArt)
    ForEachChild(art, [&](AIArtHandle child) { RecursiveRemoveNonVisibleArt(child, hidden); });
}

// The copies are unlocked so that later steps may change them; art the host will not unlock
// stays as it is.
void RecursiveUnlockArt(AIArtHandle art) {
  sAIArt->SetArtUserAttr(art, kArtLocked, 0);
  if (TypeOf(art) == kGroupArt) ForEachChild(art, RecursiveUnlockArt);
}

// Appends every descendant of the art that is not a group, depth first; the art itself never.
void PopulateArtSet(AIArtHandle art, AIArtSet set) {
  ForEachChild(art, [&](AIArtHandle child) {
    if (TypeOf(child) == kGroupArt)
      PopulateArtSet(child, set);
    else
      sAIArtSet->AddArtToArtSet(set, child);
  });
}

// Lists what lies wholly outside the rectangle, or wholly outside the clip of a clip group around
// it. `group` itself is listed only when `mayListGroup`: in its place its members are.
void ListOutsideArt(AIArtHandle group, AIRealRect rect, bool mayListGroup, ArtList* outside) {
  auto listWhole = [&] {
    if (mayListGroup)
      outside->push_back(group);
    else
      ForEachChild(group, [&](AIArtHandle child) { outside->push_back(child); });
  };
  if (!Overlap(BoundsOf(group), rect)) return listWhole();

  AIRealRect clip = rect;
  if (IsClipGroup(group)) {
    if (const AIArtHandle path = ClipPathOf(group)) {
      const AIRealRect pathBounds = BoundsOf(path);
      if (!Overlap(rect, pathBounds)) return listWhole();
      sAIRealMath->AIRealRectIntersect(&rect, &pathBounds, &clip);
    }
  }
  ForEachChild(group, [&](AIArtHandle child) {
    if (!Overlap(BoundsOf(child), clip))
      outside->push_back(child);
    else if (TypeOf(child) == kGroupArt)
      ListOutsideArt(child, clip, true, outside);
  });
}

// The band group is the band sublayer's own art group and never goes: when nothing of the band
// meets the rectangle, its members go instead.
void RemoveOutsideArt(AIArtHandle bandGroup, AIRealRect rect, ArtList* outside) {
  ListOutsideArt(bandGroup, rect, false, outside);
}

// A rasterization of the image, upright, just above it; the image itself then goes.
void ReplaceByUprightImage(AIArtHandle image, const AIRasterRecord& record, const AIRealMatrix& matrix,
                           const AIRealRect& bounds) {
  telvar_el::ScopedArtSet set;
  TELVAR_AI_CALL(sAIArtSet->AddArtToArtSet(set.get(), image));
  AIRasterizeSettings settings{};
  settings.type = RasterKindOf(record.colorSpace).type; // a raster's spaces share the models' codes
  settings.resolution = mirror::UprightResolution(matrix.a, matrix.b);
  settings.antialiasing = 0;
  settings.options = 0;
  settings.ccoptions = AIColorConvertOptions{0};
  settings.preserveSpotColors = true;
  // No progress target is set here: the procedure lets the rasterization run to its end.
  telvar_el::TemporaryArt upright;
  TELVAR_AI_CALL(sAIRasterize->Rasterize(set.get(), &settings, &bounds, kPlaceAbove, image, upright.Receive(),
                                         RasterizeProgressProc));
  set.Dispose();
  TELVAR_AI_CALL(sAIArt->DisposeArt(image));
  upright.Release();
}

// Every raster image under the art that is turned, slanted or flipped and reaches out of the rectangle
// becomes an upright rasterization of itself, so that the trimming after the mirroring only ever
// meets images whose pixel rows and columns run along the band's edges.
void RasterizeModifiedImageArt(AIArtHandle art, AIRealRect rect) {
  ForEachChild(art, [&](AIArtHandle child) {
    const AIArtType type = TypeOf(child);
    if (type == kGroupArt) return RasterizeModifiedImageArt(child, rect);
    if (type != kRasterArt) return;
    AIRasterRecord record{};
    TELVAR_AI_CALL(sAIRaster->GetRasterInfo(child, &record));
    AIRealMatrix matrix{};
    TELVAR_AI_CALL(sAIRaster->GetRasterMatrix(child, &matrix));
    const AIRealRect bounds = BoundsOf(child);
    const bool inside = sAIRealMath->AIRealRectInAIRealRect(&bounds, &rect);
    AIReal angle = 0, sx = 0, sy = 0;
    sAIRealMath->AIRealMatrixGetRotate(&matrix, &angle);
    sAIRealMath->AIRealMatrixGetScale(&matrix, &sx, &sy);
    if (mirror::IsModifiedImage(angle, sx, sy, matrix.b, matrix.c) && !inside)
      ReplaceByUprightImage(child, record, matrix, bounds);
  });
}

// Transforms every leaf under the art and the art of every opacity mask; groups are not
// transformed themselves, only what they hold.
void RecursiveTransformArt(AIArtHandle art, AIRealMatrix matrix, int32_t options) {
  AIMaskRef mask = nullptr;
  TELVAR_AI_CALL(sAIMask->GetMask(art, &mask));
  if (mask != nullptr) {
    if (const AIArtHandle maskArt = sAIMask->GetArt(mask)) RecursiveTransformArt(maskArt, matrix, options);
  }
  if (TypeOf(art) == kGroupArt)
    ForEachChild(art, [&](AIArtHandle child) { RecursiveTransformArt(child, matrix, options); });
  else
    TELVAR_AI_CALL(sAITransformArt->TransformArt(art, &matrix, 1.0f, options));
}

// The art group of every visible top-level layer whose art meets the capture box: this run's
// finishing layer too, with the bands made before. Every layer is asked for its art group, so a
// layer whose art the host cannot hand out is an error whether it is shown or not.
void GatherLayersMeeting(const AIRealRect& capture, AIArtSet gathered) {
  ForEachLayer([&](AILayerHandle layer, bool visible) {
    AIArtHandle group = nullptr;
    TELVAR_AI_CALL(sAIArt->GetFirstArtOfLayer(layer, &group));
    if (visible && ArtIntersects(group, capture)) TELVAR_AI_CALL(sAIArtSet->AddArtToArtSet(gathered, group));
  });
}

// A copy of the art at the bottom of the group. The host cannot copy art under a name longer
// than 94 characters, so such art is copied under an empty name, which the copy keeps; the
// art gets its own name back whether or not the copy was made.
AIArtHandle CopyToBottomOf(AIArtHandle art, AIArtHandle group) {
  ai::UnicodeString name;
  ASBoolean isDefaultName = false;
  sAIArt->GetArtName(art, name, &isDefaultName); // a name that cannot be read counts as empty
  AIArtHandle copy = nullptr;
  if (!mirror::BlanksNameWhileCopied(name.length())) {
    TELVAR_AI_CALL(sAIArt->DuplicateArt(art, kPlaceInsideOnBottom, group, &copy));
    return copy;
  }
  TELVAR_AI_CALL(sAIArt->SetArtName(art, ai::UnicodeString("", kAIPlatformCharacterEncoding)));
  const AIErr copied = sAIArt->DuplicateArt(art, kPlaceInsideOnBottom, group, &copy);
  const AIErr renamed = sAIArt->SetArtName(art, name);
  TELVAR_AI_CALL(copied);
  TELVAR_AI_CALL(renamed);
  return copy;
}

// Each gathered layer group copied to the bottom of the band group, so that the copy of the
// topmost layer ends on top, as the layers stack.
ArtList CopyGatheredArt(AIArtSet gathered, int32_t count, AIArtHandle bandGroup, int32_t step,
                        telvar_fl::ProgressCallback* phase) {
  ArtList copies;
  for (int32_t i = 0; i < count; ++i) {
    if (mirror::ReportsBefore(i, step)) phase->UpdateProgress(static_cast<double>(i) / count);
    const AIArtHandle copy = CopyToBottomOf(MemberOf(gathered, i), bandGroup);
    copies.push_back(copy);
    AILayerHandle layer = nullptr;
    TELVAR_AI_CALL(sAIArt->GetLayerOfArt(copy, &layer));
    TELVAR_AI_CALL(sAILayer->SetLayerEditable(layer, true));
  }
  return copies;
}

// Disposes the listed objects and forgets the copies among them, so no copy is disposed twice.
void DisposeListed(const ArtList& listed, ArtList* copies) {
  DisposeEach(listed);
  copies->erase(std::remove_if(copies->begin(), copies->end(),
                               [&](AIArtHandle copy) {
                                 return std::find(listed.begin(), listed.end(), copy) != listed.end();
                               }),
                copies->end());
}

// Leaves with a live appearance (effects or paint fields) become plain art.
void ExpandStyledLeaves(AIArtHandle bandGroup) {
  telvar_el::ScopedArtSet leaves;
  PopulateArtSet(bandGroup, leaves.get());
  const int32_t count = CountOf(leaves.get());
  for (int32_t i = 0; i < count; ++i) {
    const AIArtHandle leaf = MemberOf(leaves.get(), i);
    AIArtStyleHandle style = nullptr;
    TELVAR_AI_CALL(sAIArtStyle->GetArtStyle(leaf, &style));
    ScopedStyleParser parser;
    TELVAR_AI_CALL(sAIArtStyleParser->ParseStyle(parser.get(), style));
    const int32_t preEffects = sAIArtStyleParser->CountPreEffects(parser.get());
    const int32_t postEffects = sAIArtStyleParser->CountPostEffects(parser.get());
    const int32_t paintFields = sAIArtStyleParser->CountPaintFields(parser.get());
    if (preEffects > 0 || postEffects > 0 || paintFields > 0) sAIArtStyle->ExpandArtStyle(leaf);
    parser.Dispose();
  }
  leaves.Dispose();
}

// The band's transparency flattened into the bottom of the band group, and the copies, whose
// flattened form that is, gone. A flattening error is the flattener's to report; the band keeps
// whatever it placed.
void FlattenBand(AIArtHandle bandGroup, const ArtList& copies) {
  telvar_el::ScopedArtSet set;
  TELVAR_AI_CALL(sAIArtSet->AddArtToArtSet(set.get(), bandGroup));
  if (CountOf(set.get()) >= 1) {
    if (const AIErr error =
            sAIMaskFlattener->FlattenArt(set.get(), &kBandFlattening, kPlaceInsideOnBottom, bandGroup))
      sAIMaskFlattener->ReportError(error);
    for (AIArtHandle copy : copies) TELVAR_AI_CALL(sAIArt->DisposeArt(copy));
  }
  set.Dispose();
}

// The band group made a clip group, clipped by a rectangle over the capture box on top of it.
AIArtHandle ClipBand(AIArtHandle bandGroup, AILayerHandle band, const AIRealRect& capture) {
  TELVAR_AI_CALL(sAIGroup->SetGroupClipped(bandGroup, true));
  telvar_el::TemporaryArt clip;
  TELVAR_AI_CALL(sAIShapeConstruction->NewRect(capture.top, capture.left, capture.bottom, capture.right,
                                               false, clip.Receive()));
  if (clip.get() == nullptr) TELVAR_AI_CALL(kCantHappenErr);
  TELVAR_AI_CALL(sAIArt->SetArtUserAttr(clip.get(), kArtIsClipMask, kArtIsClipMask));
  AIPathStyle style = EmptyPathStyle();
  style.clip = true;
  style.resolution = 300.0f;
  TELVAR_AI_CALL(sAIPathStyle->SetPathStyle(clip.get(), &style));
  MoveArtToLayer(clip.get(), band);
  return clip.Release();
}

// The new image takes the old one's appearance.
void CopyAppearance(AIArtHandle from, AIArtHandle to) {
  AIArtStyleHandle style = nullptr;
  TELVAR_AI_CALL(sAIArtStyle->GetArtStyle(from, &style));
  ScopedStyleParser parser;
  TELVAR_AI_CALL(sAIArtStyleParser->ParseStyle(parser.get(), style));
  AIArtStyleHandle copied = nullptr;
  TELVAR_AI_CALL(sAIArtStyleParser->CreateNewStyle(parser.get(), &copied));
  TELVAR_AI_CALL(sAIArtStyle->SetArtStyle(to, copied));
  parser.Dispose();
}

AISlice ToSlice(const mirror::PixelSlice& s) {
  return AISlice{s.top, s.left, s.bottom, s.right, s.front, s.back};
}

// An image that reaches out of the band's clip becomes a new image just below it, holding only
// its pixels under the clip (grown outward to whole pixels), each where it lay in the image; the
// image itself goes.
void TrimToClip(AIArtHandle image, const AIRealRect& bounds, const mirror::Box& overlap,
                const AIRealMatrix& mirrorMatrix) {
  AIRealMatrix rm{};
  TELVAR_AI_CALL(sAIRaster->GetRasterMatrix(image, &rm));
  FloatMatrix aligned{rm.a, rm.b, rm.c, rm.d, rm.tx, rm.ty};
  mirror::AlignRasterMatrix(mirrorMatrix.d, bounds.bottom, &aligned);
  rm = ToAIRealMatrix(aligned);

  telvar_el::TemporaryArt trimmed;
  TELVAR_AI_CALL(sAIArt->NewArt(kRasterArt, kPlaceBelow, image, trimmed.Receive()));
  CopyAppearance(image, trimmed.get());

  AIRasterRecord record{};
  TELVAR_AI_CALL(sAIRaster->GetRasterInfo(image, &record));
  const mirror::RasterCrop crop = mirror::PlanCrop(
      ToBox(bounds), overlap,
      mirror::PixelBounds{record.bounds.top, record.bounds.left, record.bounds.bottom, record.bounds.right},
      aligned, record.bitsPerPixel, mirrorMatrix.a, mirrorMatrix.d);
  const auto height = static_cast<int16_t>(std::abs(crop.height));
  const auto width = static_cast<int16_t>(std::abs(crop.width));
  if (width == 0 || height == 0) {
    trimmed.Dispose();
    TELVAR_AI_CALL(sAIArt->DisposeArt(image));
    return;
  }
  AIRasterRecord cropped = record;
  cropped.bounds = AIRasterBounds{0, 0, height, width};
  cropped.byteWidth = crop.byteWidth;
  TELVAR_AI_CALL(sAIRaster->SetRasterInfo(trimmed.get(), &cropped));

  telvar_el::ScopedBlock block(static_cast<std::size_t>(height) * static_cast<std::size_t>(crop.byteWidth));
  const AISlice whole{0, 0, height, width, 0, crop.channels};
  AITile tile{};
  tile.data = block.get();
  tile.bounds = whole;
  tile.rowBytes = crop.byteWidth;
  tile.colBytes = crop.columnBytes;
  tile.planeBytes = 0;
  for (int i = 0; i < kMaxChannels; ++i) tile.channelInterleave[i] = static_cast<int16_t>(i);
  const AISlice source = ToSlice(crop.source);
  TELVAR_AI_CALL(sAIRaster->GetRasterTile(image, &source, &tile, &whole));
  TELVAR_AI_CALL(sAIRaster->SetRasterTile(trimmed.get(), &whole, &tile, &whole));

  sAIRealMath->AIRealMatrixConcatTranslate(&rm, crop.dx, crop.dy);
  TELVAR_AI_CALL(sAIRaster->SetRasterMatrix(trimmed.get(), &rm));
  trimmed.Release();
  TELVAR_AI_CALL(sAIArt->DisposeArt(image));
  block.Dispose();
}

// A cut image takes only the old one's style, and a style does not hold an opacity mask: a masked
// image would show unmasked in the bleed. The band's clip already hides what it does not need.
bool HasOpacityMask(AIArtHandle art) {
  AIMaskRef mask = nullptr;
  TELVAR_AI_CALL(sAIMask->GetMask(art, &mask));
  return mask != nullptr;
}

// Every raster image of the band that reaches out of the mirrored clip path, cut down to it, but
// for masked ones: the second half of the band's progress.
void TrimImagesToClip(AIArtHandle bandGroup, AIArtHandle clipPath, const AIRealMatrix& mirrorMatrix,
                      int32_t step, telvar_fl::ProgressCallback* progress) {
  telvar_el::ScopedArtSet leaves;
  PopulateArtSet(bandGroup, leaves.get());
  const int32_t count = CountOf(leaves.get());
  const AIRealRect clip = BoundsOf(clipPath);
  {
    telvar_fl::ScopedProgressCallback phase(0.5, 1.0, progress);
    for (int32_t k = 0; k < count; ++k) {
      if (mirror::ReportsBefore(k, step)) phase.UpdateProgress(static_cast<double>(k) / count);
      const AIArtHandle leaf = MemberOf(leaves.get(), k);
      if (TypeOf(leaf) != kRasterArt || HasOpacityMask(leaf)) continue;
      const AIRealRect bounds = BoundsOf(leaf);
      const mirror::Box overlap = mirror::Overlap(ToBox(bounds), ToBox(clip));
      if (mirror::FitToClip(ToBox(bounds), overlap) == mirror::ClipFit::SticksOut)
        TrimToClip(leaf, bounds, overlap, mirrorMatrix);
    }
  }
  leaves.Dispose();
}

} // namespace

namespace telvar_el {

void IllustratorArtCreator::CreateDuplicatedArt(const telvar_fl::DuplicatedArt& art,
                                                telvar_fl::ProgressCallback* progress) const {
  const AIRealRect capture = ToAIRealRect(art.CaptureBox());
  const AIRealMatrix mirrorMatrix = ToAIRealMatrix(art.Transformation());
  const bool rasterize = art.Rasterize();

  ScopedArtSet gathered;
  GatherLayersMeeting(capture, gathered.get());

  AILayerHandle band = nullptr;
  TELVAR_AI_CALL(sAILayer->InsertLayer(FinishingLayer(topLayer, LayerType::Bleed), kPlaceInsideOnTop, &band));
  TELVAR_AI_CALL(sAILayer->SetLayerTitle(band, ai::UnicodeString("<Group>", kAIPlatformCharacterEncoding)));
  AIArtHandle bandGroup = nullptr;
  TELVAR_AI_CALL(sAIArt->GetFirstArtOfLayer(band, &bandGroup));

  const int32_t gatheredCount = CountOf(gathered.get());
  const int32_t step = mirror::ProgressStep(gatheredCount);
  ArtList copies;
  {
    telvar_fl::ScopedProgressCallback phase(0.0, 0.5, progress);
    copies = CopyGatheredArt(gathered.get(), gatheredCount, bandGroup, step, &phase);
    ArtList hidden;
    RecursiveRemoveNonVisibleArt(bandGroup, &hidden);
    DisposeListed(hidden, &copies);
    RecursiveUnlockArt(bandGroup);
    if (!rasterize) ExpandStyledLeaves(bandGroup);
  }

  AIBoolean hasArt = false;
  TELVAR_AI_CALL(sAILayer->LayerHasArt(band, &hasArt));
  if (hasArt) {
    ArtList outside;
    RemoveOutsideArt(bandGroup, capture, &outside);
    DisposeListed(outside, &copies);
  }
  RasterizeModifiedImageArt(bandGroup, capture);
  if (rasterize) FlattenBand(bandGroup, copies);

  const AIArtHandle clip = ClipBand(bandGroup, band, capture);
  RecursiveTransformArt(bandGroup, mirrorMatrix, kTransformLeaves);
  gathered.Dispose();
  TrimImagesToClip(bandGroup, clip, mirrorMatrix, step, progress);
}

} // namespace telvar_el
