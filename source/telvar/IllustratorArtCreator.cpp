#include "IllustratorArtCreator.h"

#include <cmath>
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
#include "TELVAR_GeneratedArt.h"
#include "TELVAR_Progress.h"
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
// bleed corners. The tile rectangle limits what is drawn, so nothing is filtered by position.
void CollectVisibleArt(AIArtSet collected) {
  int32_t count = 0;
  TELVAR_AI_CALL(sAILayer->CountLayers(&count));
  for (int32_t i = 0; i < count; ++i) {
    AILayerHandle layer = nullptr;
    TELVAR_AI_CALL(sAILayer->GetNthLayer(i, &layer));
    if (layer == nullptr) continue;
    AIBoolean visible = false;
    TELVAR_AI_CALL(sAILayer->GetLayerVisible(layer, &visible));
    if (!visible) continue;
    telvar_el::ScopedArtSet layerArt;
    TELVAR_AI_CALL(sAIArtSet->LayerArtSet(layer, layerArt.get()));
    AddToArtSet(layerArt.get(), collected);
    layerArt.Dispose();
  }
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
      const tiles::Share share = tiles::ProgressShare(capture, walk[i]);
      telvar_fl::ScopedProgressCallback tileProgress(share.start, share.end, progress);
      RasterizeTile(collected.get(), settings, walk[i], &tileProgress, tile);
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

void IllustratorArtCreator::CreateDuplicatedArt(const telvar_fl::DuplicatedArt&,
                                                telvar_fl::ProgressCallback*) const {
  // Mirrored bleed is not drawn in the document yet: refuse it openly rather than
  // finish a run without it.
  TELVAR_AI_CALL(kCantHappenErr);
}

} // namespace telvar_el
