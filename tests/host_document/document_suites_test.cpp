// The host's document suites called in-process, the way the plug-in calls them, checked against
// the document model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ai/UnicodeString.h"
#include "edgehost/Host.h"
#include "edgehost/HostDocument.h"
#include "edgehost/document_io.h"
#include "framework/SuiteTables.h"
#include "suites/ArtSuite.h"
#include "suites/ColorConversionSuite.h"
#include "suites/CropAreaSuite.h"
#include "suites/CustomColorSuite.h"
#include "suites/DocumentSuite.h"
#include "suites/LayerSuite.h"
#include "suites/PathStyleSuite.h"
#include "suites/PathSuite.h"
#include "suites/ShapeConstructionSuite.h"
#include "suites/TransformArtSuite.h"
#include "suites/UndoSuite.h"
#include "suites/UserSuite.h"

// This test links the framework without a plug-in: an empty plug-in table.
ImportSuite gImportSuites[] = {{nullptr, 0, nullptr}};

using namespace edgehost;

namespace {

// The cast checks nothing: Suite must be the type that belongs to the name, because the host hands
// out every table as an untyped pointer.
template <class Suite>
const Suite* Table(Host& host, const char* name) {
  return static_cast<const Suite*>(host.suiteTable(name));
}

// The tests below count on these contents: layer 0 is Top and empty, layer 1 is Art, current and
// holding one path. There is one custom colour in each of CMYK, RGB and gray, and no crop area, so
// the first crop box answer has to come from the artboard.
const char* kSample = R"(<edgehost-document version="1">
  <artboard width="600" height="400" origin-x="-10" origin-y="-20"/>
  <custom-color name="Ink"><cmyk c="0.5" m="1" y="0" k="0.2"/></custom-color>
  <custom-color name="Sky"><rgb r="0.2" g="0.6" b="1"/></custom-color>
  <custom-color name="Lead"><gray level="0.25"/></custom-color>
  <layer title="Top"/>
  <layer title="Art" current="true">
    <path closed="true"><seg x="0" y="0"/><seg x="10" y="10"/></path>
  </layer>
</edgehost-document>)";

// Opens a fresh copy of the sample for each test and fetches the suite tables by name, so the
// tests call through function pointers as a plug-in does. What a call did is then checked on the
// model behind it, through D(), ArtOf and LayerOf.
class DocumentSuites : public ::testing::Test {
 protected:
  void SetUp() override {
    // ai::UnicodeString works through this global, so it has to be set before a test makes its
    // first string. The host gives a const table and the global is not const, hence the cast.
    sAIUnicodeString =
        const_cast<AIUnicodeStringSuite*>(Table<AIUnicodeStringSuite>(host, kAIUnicodeStringSuite));
    doc_ = Table<AIDocumentSuite>(host, kAIDocumentSuite);
    crop_ = Table<AICropAreaSuite>(host, kAICropAreaSuite);
    layer_ = Table<AILayerSuite>(host, kAILayerSuite);
    art_ = Table<AIArtSuite>(host, kAIArtSuite);
    path_ = Table<AIPathSuite>(host, kAIPathSuite);
    style_ = Table<AIPathStyleSuite>(host, kAIPathStyleSuite);
    shape_ = Table<AIShapeConstructionSuite>(host, kAIShapeConstructionSuite);
    transform_ = Table<AITransformArtSuite>(host, kAITransformArtSuite);
    user_ = Table<AIUserSuite>(host, kAIUserSuite);
    undo_ = Table<AIUndoSuite>(host, kAIUndoSuite);
    custom_ = Table<AICustomColorSuite>(host, kAICustomColorSuite);
    convert_ = Table<AIColorConversionSuite>(host, kAIColorConversionSuite);
    OpenDocument(parseDocument(kSample));
  }
  void TearDown() override {
    CloseDocument();
    // The global outlives the fixture, while the table came from this fixture's host.
    sAIUnicodeString = nullptr;
  }
  // Needs an open document, as the pointer is not checked. It asks for the current document on
  // each call, so it also follows a CloseDocument and OpenDocument within a test.
  Document& D() { return *CurrentDocument(); }
  // Index 0 is the topmost layer. A failed lookup marks the test as failed but still returns null,
  // and the test runs on with it.
  AILayerHandle Nth(int i) {
    AILayerHandle l = nullptr;
    EXPECT_EQ(layer_->GetNthLayer(i, &l), kNoErr);
    return l;
  }
  std::string Title(AILayerHandle l) {
    ai::UnicodeString t;
    EXPECT_EQ(layer_->GetLayerTitle(l, t), kNoErr);
    return t.as_UTF8();
  }
  // The art group that stands for a layer. Art calls take this handle as their reference, while
  // layer calls take the layer's own handle; the two are not interchangeable.
  AIArtHandle Group(AILayerHandle l) {
    AIArtHandle g = nullptr;
    EXPECT_EQ(art_->GetFirstArtOfLayer(l, &g), kNoErr);
    return g;
  }

  // gtest builds a new fixture for each test, so a failure set with failFunction or a count of
  // stale handles on this host does not reach the next test.
  Host host;
  const AIDocumentSuite* doc_;
  const AICropAreaSuite* crop_;
  const AILayerSuite* layer_;
  const AIArtSuite* art_;
  const AIPathSuite* path_;
  const AIPathStyleSuite* style_;
  const AIShapeConstructionSuite* shape_;
  const AITransformArtSuite* transform_;
  const AIUserSuite* user_;
  const AIUndoSuite* undo_;
  const AICustomColorSuite* custom_;
  const AIColorConversionSuite* convert_;
};

// Takes the edges in the order left, top, right, bottom. The model's Rect goes left, bottom,
// right, top, so the same box has its second and fourth numbers swapped between the two.
AIRealRect HostRect(float left, float top, float right, float bottom) {
  AIRealRect r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}

} // namespace

TEST_F(DocumentSuites, SetupRulerOriginAndCropBox) {
  AIDocumentSetup setup{};
  ASSERT_EQ(doc_->GetDocumentSetup(&setup), kNoErr);
  EXPECT_EQ(setup.width, 600.0f);
  EXPECT_EQ(setup.height, 400.0f);
  AIRealPoint origin{};
  ASSERT_EQ(doc_->GetDocumentRulerOrigin(&origin), kNoErr);
  EXPECT_EQ(origin.h, -10.0f);
  EXPECT_EQ(origin.v, -20.0f);

  int32_t count = 0;
  ASSERT_EQ(crop_->GetCount(&count), kNoErr);
  EXPECT_EQ(count, -1); // no crop area
  AIRealRect box{};
  ASSERT_EQ(doc_->GetDocumentCropBox(&box), kNoErr); // the artboard, at the negated origin
  // The size is added to the negated origin: 10 + 600 = 610 across and 20 + 400 = 420 upwards. Top
  // is the larger number because y grows upwards.
  EXPECT_EQ(box.left, 10.0f);
  EXPECT_EQ(box.bottom, 20.0f);
  EXPECT_EQ(box.right, 610.0f);
  EXPECT_EQ(box.top, 420.0f);

  // Setting a box creates the one crop area, and the count goes from -1 to 1. All four edges are
  // exact in a float, so they can be compared for equality with the model's numbers.
  AIRealRect grown = HostRect(1, 500.5f, 611, -9);
  ASSERT_EQ(doc_->SetDocumentCropBox(&grown), kNoErr);
  ASSERT_EQ(crop_->GetCount(&count), kNoErr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*D().cropBox, (Rect{1, -9, 611, 500.5}));
  ASSERT_EQ(doc_->GetDocumentCropBox(&box), kNoErr);
  EXPECT_EQ(box.top, 500.5f);

  int16_t model = -1;
  ASSERT_EQ(doc_->GetDocumentColorModel(&model), kNoErr);
  // The sample names no colour model and even holds a CMYK custom colour; the answer is RGB all
  // the same.
  EXPECT_EQ(model, kDocRGBColor);
}

TEST_F(DocumentSuites, CropBoxWithAnEdgeThatIsNotANumberIsRefusedAndChangesNothing) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (float v : bad)
    for (int edge = 0; edge < 4; ++edge) {
      // Built anew each time, so that a single bad edge stands beside three good ones. Three
      // values on four edges make twelve refusals, and the document must still have no crop box
      // after them.
      AIRealRect r = HostRect(0, 10, 10, 0);
      (&r.left)[edge] = v;
      EXPECT_EQ(doc_->SetDocumentCropBox(&r), kBadParameterErr) << edge;
    }
  EXPECT_FALSE(D().cropBox);
  AIRealRect flipped = HostRect(10, 0, 0, 10); // edges swapped: the same box
  ASSERT_EQ(doc_->SetDocumentCropBox(&flipped), kNoErr);
  EXPECT_EQ(*D().cropBox, (Rect{0, 0, 10, 10}));
  // Null is an error here, not a way to take the crop box away.
  EXPECT_EQ(doc_->SetDocumentCropBox(nullptr), kBadParameterErr);
}

TEST_F(DocumentSuites, WithoutADocumentEverySuiteSaysSo) {
  CloseDocument();
  // Starts as something other than null, so the null found afterwards must have been written by
  // the call.
  AIDocumentHandle handle = reinterpret_cast<AIDocumentHandle>(1);
  // Having no document is a proper answer to this question, so it succeeds with a null handle. The
  // calls below need a document to work on and fail instead.
  EXPECT_EQ(doc_->GetDocument(&handle), kNoErr);
  EXPECT_EQ(handle, nullptr);
  int32_t count;
  EXPECT_EQ(crop_->GetCount(&count), kCantHappenErr);
  EXPECT_EQ(layer_->CountLayers(&count), kCantHappenErr);
  AIArtHandle art;
  EXPECT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &art), kCantHappenErr);
  EXPECT_EQ(shape_->NewCenteredRect(0, 0, 1, 1, false, &art), kCantHappenErr);
  EXPECT_EQ(undo_->UndoChanges(), kCantHappenErr);
  // An empty document, without a layer, is enough for a handle that is not null.
  OpenDocument(std::make_unique<Document>());
  EXPECT_EQ(doc_->GetDocument(&handle), kNoErr);
  EXPECT_NE(handle, nullptr);
}

TEST_F(DocumentSuites, LayersTheirTitlesAndSublayers) {
  int32_t count = 0;
  ASSERT_EQ(layer_->CountLayers(&count), kNoErr);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Title(Nth(0)), "Top");
  EXPECT_EQ(Nth(0), Nth(0)); // one handle per layer
  AILayerHandle l = nullptr;
  EXPECT_EQ(layer_->GetNthLayer(2, &l), kBadParameterErr);
  EXPECT_EQ(layer_->GetNthLayer(-1, &l), kBadParameterErr);

  AILayerHandle finishing = nullptr;
  // A null reference is allowed with kPlaceAboveAll. The new layer takes index 0 and moves the
  // others down: Top is now 1 and Art is 2, which the sibling check further on relies on.
  ASSERT_EQ(layer_->InsertLayer(nullptr, kPlaceAboveAll, &finishing), kNoErr);
  // The first letter takes two bytes in UTF-8, so the title also shows that text outside ASCII
  // survives the way into the model and back.
  ASSERT_EQ(layer_->SetLayerTitle(finishing, ai::UnicodeString::FromUTF8("Édgeloft~1")), kNoErr);
  EXPECT_EQ(Nth(0), finishing);
  EXPECT_EQ(Title(finishing), "Édgeloft~1");
  EXPECT_EQ(D().layerAt(0)->layer().title, "Édgeloft~1");

  // Not null at first, so that the null below is known to be the answer for a layer without
  // sublayers.
  AILayerHandle child = reinterpret_cast<AILayerHandle>(1);
  ASSERT_EQ(layer_->GetLayerFirstChild(finishing, &child), kNoErr);
  EXPECT_EQ(child, nullptr);
  AILayerHandle a = nullptr, b = nullptr;
  ASSERT_EQ(layer_->InsertLayer(finishing, kPlaceInsideOnTop, &a), kNoErr);
  ASSERT_EQ(layer_->InsertLayer(finishing, kPlaceInsideOnTop, &b), kNoErr);
  ASSERT_EQ(layer_->GetLayerFirstChild(finishing, &child), kNoErr);
  EXPECT_EQ(child, b); // the newer one on top
  AILayerHandle next = nullptr;
  ASSERT_EQ(layer_->GetNextLayer(b, &next), kNoErr);
  EXPECT_EQ(next, a);
  ASSERT_EQ(layer_->GetNextLayer(a, &next), kNoErr);
  EXPECT_EQ(next, nullptr);
  ASSERT_EQ(layer_->GetNextLayer(Nth(1), &next), kNoErr);
  EXPECT_EQ(next, Nth(2)); // top-level layers are siblings too
  // Only top-level layers count: the new one, Top and Art make 3, although a and b exist as well.
  EXPECT_EQ(layer_->CountLayers(&count), kNoErr);
  EXPECT_EQ(count, 3);

  AIBoolean visible = 0;
  ASSERT_EQ(layer_->GetLayerVisible(a, &visible), kNoErr);
  EXPECT_TRUE(visible);
  // Inside needs a layer to be inside of, so a null reference is refused here, unlike with
  // kPlaceAboveAll.
  EXPECT_EQ(layer_->InsertLayer(nullptr, kPlaceInsideOnTop, &l), kBadParameterErr);
  EXPECT_EQ(layer_->InsertLayer(finishing, 9, &l), kBadParameterErr);
  // The group belongs to a live layer, yet its handle must not pass for the layer's. The host has
  // to notice this itself, since the cast gets it past the compiler.
  AIArtHandle group = Group(finishing);
  ai::UnicodeString scratch;
  EXPECT_EQ(layer_->GetLayerTitle(reinterpret_cast<AILayerHandle>(group), scratch), kStaleHandleErr)
      << "an art handle is not a layer handle";
}

TEST_F(DocumentSuites, ArtGoesWhereThePlacementSays) {
  AILayerHandle top = Nth(0), artLayer = Nth(1);
  AIArtHandle path = nullptr;
  ASSERT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &path), kNoErr);
  Art* p = ArtOf(path);
  // Stops the test here if the handle leads to no art, as p is dereferenced from now on.
  ASSERT_TRUE(p);
  EXPECT_EQ(p->parent(), D().layerAt(1)); // the current layer
  // Index 0 is the front: the new path lies over the one the sample already has in this layer.
  EXPECT_EQ(p->indexInParent(), 0);

  // The same object moves: p, taken before the move, now reports the other layer as its parent.
  ASSERT_EQ(art_->ReorderArt(path, kPlaceInsideOnTop, Group(top)), kNoErr);
  EXPECT_EQ(p->parent(), D().layerAt(0));

  // Below a sublayer's group: in the parent layer, under the sublayer.
  AILayerHandle sub = nullptr;
  // With the new path moved away, the layer holds sub at index 0 and the sample's path at 1. The
  // raster placed below sub's group goes between them, to index 1.
  ASSERT_EQ(layer_->InsertLayer(artLayer, kPlaceInsideOnTop, &sub), kNoErr);
  AIArtHandle raster = nullptr;
  ASSERT_EQ(art_->NewArt(kRasterArt, kPlaceBelow, Group(sub), &raster), kNoErr);
  Art* r = ArtOf(raster);
  EXPECT_EQ(r->parent(), D().layerAt(1));
  EXPECT_EQ(r->indexInParent(), LayerOf(sub)->indexInParent() + 1);
  AILayerHandle owner = nullptr;
  ASSERT_EQ(art_->GetLayerOfArt(raster, &owner), kNoErr);
  // The raster was placed relative to sub but lies beside it, so its layer is the one that holds
  // both.
  EXPECT_EQ(owner, artLayer);
  AIArtType type = 0;
  ASSERT_EQ(art_->GetArtType(raster, &type), kNoErr);
  EXPECT_EQ(type, kRasterArt);

  // The walk: first child, then siblings, front to back.
  AIArtHandle child = nullptr, sibling = nullptr;
  ASSERT_EQ(art_->GetArtFirstChild(Group(artLayer), &child), kNoErr);
  // A sublayer turns up in the walk over art as its group, in line with the paths and rasters
  // around it.
  EXPECT_EQ(child, Group(sub));
  ASSERT_EQ(art_->GetArtSibling(child, &sibling), kNoErr);
  EXPECT_EQ(sibling, raster);
  ASSERT_EQ(art_->GetArtSibling(Group(top), &sibling), kNoErr);
  EXPECT_EQ(sibling, nullptr); // top-level layer groups are no one's art

  // A full copy, taken before the table below because the calls run while the table is being
  // filled. Compared afterwards, it shows that a refused call leaves nothing half done.
  const Document before = D();
  struct Refused {
    const char* what;
    AIErr answer;
    AIErr expected;
  };
  AIArtHandle out = nullptr;
  const Refused refused[] = {
      {"beside a top-level layer", art_->NewArt(kPathArt, kPlaceAbove, Group(top), &out), kBadParameterErr},
      {"inside a path", art_->NewArt(kPathArt, kPlaceInsideOnTop, path, &out), kBadParameterErr},
      {"unknown type", art_->NewArt(kTextArt, kPlaceAboveAll, nullptr, &out), kBadParameterErr},
      {"no reference", art_->NewArt(kPathArt, kPlaceAbove, nullptr, &out), kBadParameterErr},
      {"placement 0", art_->NewArt(kPathArt, kPlaceDefault, Group(top), &out), kBadParameterErr},
      {"a layer's group moved", art_->ReorderArt(Group(sub), kPlaceInsideOnTop, Group(top)),
       kBadParameterErr},
      {"a layer's group disposed", art_->DisposeArt(Group(sub)), kBadParameterErr},
  };
  for (const Refused& c : refused) EXPECT_EQ(c.answer, c.expected) << c.what;
  EXPECT_EQ(Document::describeDifference(D(), before), "");

  // The handle's value is unchanged, but the art behind it is gone: using it gives an error of its
  // own, and the host counts the use.
  ASSERT_EQ(art_->DisposeArt(raster), kNoErr);
  EXPECT_EQ(art_->GetArtType(raster, &type), kStaleHandleErr);
  EXPECT_GE(host.staleHandleCount(), 1u);
}

TEST_F(DocumentSuites, SegmentsClosedFlagAndStyleOfABox) {
  AIArtHandle path = nullptr;
  ASSERT_EQ(art_->NewArt(kPathArt, kPlaceAboveAll, nullptr, &path), kNoErr);
  AIPathSegment s[4] = {};
  // Goes round from the top left corner: along the top, down the right side and back along the
  // bottom.
  const float corners[4][2] = {{1, 9}, {8, 9}, {8, 2}, {1, 2}};
  for (int i = 0; i < 4; ++i) {
    s[i].p = s[i].out = {corners[i][0], corners[i][1]};
    // The corner before this one, wrapping round: for i = 0 it is corner 3, at (1, 2). With out on
    // its own point, both handles of a side lie at the side's start, which makes it straight. It
    // also keeps in different from p, so mixing them up would show.
    s[i].in = {corners[(i + 3) % 4][0], corners[(i + 3) % 4][1]};
    s[i].corner = 1;
  }
  ASSERT_EQ(path_->SetPathSegments(path, 0, 4, s), kNoErr);
  ASSERT_EQ(path_->SetPathClosed(path, 1), kNoErr);
  Art* p = ArtOf(path);
  ASSERT_EQ(p->segments.size(), 4u);
  EXPECT_EQ(p->segments[0].in, (Point{1, 2}));
  EXPECT_EQ(p->segments[2].p, (Point{8, 2}));
  EXPECT_TRUE(p->closed);
  // The path has segments 0 to 3. Starting at 5 would leave number 4 undefined, while starting at
  // 4 would append.
  EXPECT_EQ(path_->SetPathSegments(path, 5, 1, s), kBadParameterErr); // would leave a hole
  ASSERT_EQ(path_->SetPathSegments(path, 3, 2, s), kNoErr);           // replaces one, adds one
  EXPECT_EQ(p->segments.size(), 5u);
  // Number 3 now holds the first segment passed, s[0], whose point is (1, 9).
  EXPECT_EQ(p->segments[3].p, (Point{1, 9}));

  AICustomColorHandle ink = nullptr;
  ASSERT_EQ(custom_->GetCustomColorByName(ai::UnicodeString::FromUTF8("Ink"), &ink), kNoErr);
  AIPathStyle style{};
  style.fillPaint = 1;
  style.fill.color.kind = kCustomColor;
  style.fill.color.c.c = {ink, 0.3f};
  style.strokePaint = 1;
  style.stroke.color.kind = kFourColor;
  style.stroke.color.c.f = {0, 0, 0, 1};
  style.stroke.width = 0.5f;
  style.stroke.dash.length = 2;
  style.stroke.dash.offset = 1;
  style.stroke.dash.array[0] = style.stroke.dash.array[1] = 4;
  style.stroke.dash.array[2] = 99; // past the count: not part of the dash
  style.stroke.miterLimit = 10;
  style.resolution = 800;
  ASSERT_EQ(style_->SetPathStyle(path, &style), kNoErr);
  // The model keeps doubles, and 0.3f widened to double is not the same number as 0.3. The
  // expected tint has to take the same way through float to compare equal.
  EXPECT_EQ(p->style.fill.color, Color::custom("Ink", double(0.3f)));
  EXPECT_EQ(p->style.stroke.color, Color::cmyk(0, 0, 0, 1));
  EXPECT_EQ(p->style.stroke.dash, (std::vector<double>{4, 4}));
  EXPECT_EQ(p->style.stroke.dashOffset, 1);

  style.stroke.dash.length = 0; // solid: whatever the offset holds does not matter
  style.stroke.dash.offset = 12345;
  ASSERT_EQ(style_->SetPathStyle(path, &style), kNoErr);
  // The offset is dropped rather than stored, so two solid strokes do not differ by a leftover
  // number.
  EXPECT_EQ(p->style.stroke.dashOffset, 0);

  // Each bad style below starts from the accepted one and spoils a single field, so that field
  // alone explains the refusal. The last check then shows that no refused style was applied in
  // part.
  const PathStyle kept = p->style;
  AIPathStyle bad = style;
  bad.stroke.dash.length = 7;
  EXPECT_EQ(style_->SetPathStyle(path, &bad), kBadParameterErr);
  bad = style;
  bad.fill.color.kind = kPattern;
  EXPECT_EQ(style_->SetPathStyle(path, &bad), kBadParameterErr);
  bad = style;
  bad.stroke.width = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(style_->SetPathStyle(path, &bad), kBadParameterErr);
  bad = style;
  bad.fill.color.c.c.color = nullptr;
  EXPECT_EQ(style_->SetPathStyle(path, &bad), kBadParameterErr);
  EXPECT_EQ(p->style, kept);
}

// The cases share one document, so each new shape has to land in front of those before it to be at
// index 0.
TEST_F(DocumentSuites, ShapesAreMadeOnTopOfTheCurrentLayer) {
  struct Case {
    const char* what;
    std::function<AIErr(AIArtHandle*)> make;
    Rect bounds;
  };
  // An oval round a box passes through the box's corners, so its half size is the box's times the
  // root of 2: for a box of 10, about 7.07 instead of 5.
  const double s2 = std::sqrt(2.0);
  // The expected boxes pin the order of the arguments. Ovals and centred rectangles take x, y,
  // width, height: 61 by 8 round 0 gives 30.5 and 4 each way. NewRect takes top, left, bottom,
  // right, so 9, 1, 2, 8 becomes left 1, bottom 2, right 8, top 9. The fifth argument of an oval
  // says whether the point is its centre or its top left corner.
  const Case cases[] = {
      {"circle of diameter 72 centred, circumscribed",
       [&](AIArtHandle* a) { return shape_->NewPointSizeOval(0, 0, 72, 72, 1, 0, 1, a); },
       {-36, -36, 36, 36}},
      {"oval from its top-left corner",
       [&](AIArtHandle* a) { return shape_->NewPointSizeOval(10, 50, 20, 10, 0, 1, 1, a); },
       {10, 40, 30, 50}},
      {"oval round a box of 10",
       [&](AIArtHandle* a) { return shape_->NewPointSizeOval(0, 0, 10, 10, 1, 0, 0, a); },
       {-5 * s2, -5 * s2, 5 * s2, 5 * s2}},
      {"bar 61 by 8",
       [&](AIArtHandle* a) { return shape_->NewCenteredRect(0, 0, 61, 8, 0, a); },
       {-30.5, -4, 30.5, 4}},
      {"rectangle by edges", [&](AIArtHandle* a) { return shape_->NewRect(9, 1, 2, 8, 0, a); }, {1, 2, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AIArtHandle a = nullptr;
    ASSERT_EQ(c.make(&a), kNoErr);
    Art* art = ArtOf(a);
    ASSERT_TRUE(art);
    EXPECT_TRUE(art->closed);
    EXPECT_EQ(art->parent(), D().currentLayer());
    EXPECT_EQ(art->indexInParent(), 0);
    AIRealRect b{};
    ASSERT_EQ(art_->GetArtBounds(a, &b), kNoErr);
    EXPECT_NEAR(b.left, c.bounds.left, 1e-4);
    EXPECT_NEAR(b.right, c.bounds.right, 1e-4);
    EXPECT_NEAR(b.top, c.bounds.top, 1e-4);
    EXPECT_NEAR(b.bottom, c.bounds.bottom, 1e-4);
  }
  AIArtHandle a = nullptr;
  EXPECT_EQ(shape_->NewCenteredRect(std::numeric_limits<float>::infinity(), 0, 1, 1, 0, &a),
            kBadParameterErr);
  // The call below is valid and would otherwise succeed; the host has been told to answer it with
  // this error.
  host.failFunction(kAIShapeConstructionSuite, 3, kCantHappenErr);
  EXPECT_EQ(shape_->NewPointSizeOval(0, 0, 1, 1, 1, 0, 1, &a), kCantHappenErr);
}

TEST_F(DocumentSuites, TransformOfALayerGroupAndBoundsOfEmptyArt) {
  AILayerHandle l = nullptr;
  ASSERT_EQ(layer_->InsertLayer(Nth(0), kPlaceInsideOnTop, &l), kNoErr);
  AIArtHandle group = Group(l);
  // Filled with ones, so that zeros afterwards must come from the call.
  AIRealRect b = HostRect(1, 1, 1, 1);
  ASSERT_EQ(art_->GetArtBounds(group, &b), kNoErr);
  EXPECT_EQ(b.left, 0.0f); // nothing in it: a zero rectangle
  EXPECT_EQ(b.top, 0.0f);

  AIArtHandle c = nullptr;
  ASSERT_EQ(shape_->NewPointSizeOval(0, 0, 72, 72, 1, 0, 1, &c), kNoErr);
  ASSERT_EQ(art_->ReorderArt(c, kPlaceInsideOnTop, group), kNoErr);
  ASSERT_EQ(art_->GetArtBounds(group, &b), kNoErr);
  // Moves the lower left corner to the origin: the circle from -36 to 36 then runs from 0 to 72
  // both ways.
  AIRealMatrix toUnit{1, 0, 0, 1, -b.left, -b.bottom};
  ASSERT_EQ(transform_->TransformArt(group, &toUnit, 1.0f, 0x17F), kNoErr);
  // Brings 72 down to 1. The bounds in b are from before the move, which is fine because moving
  // does not change the size.
  AIRealMatrix scale{1 / (b.right - b.left), 0, 0, 1 / (b.top - b.bottom), 0, 0};
  ASSERT_EQ(transform_->TransformArt(group, &scale, 1.0f, 0x17F), kNoErr);
  // Maps x to 18x + 100 and y to 200 - 18y, so the unit square becomes 100 to 118 across and 182
  // to 200 up. The mirror turns the old bottom into the new top, and the bounds must still come
  // out with top above bottom.
  AIRealMatrix place{18, 0, 0, -18, 100, 200}; // a mirror too
  ASSERT_EQ(transform_->TransformArt(group, &place, 1.0f, 0x17F), kNoErr);
  ASSERT_EQ(art_->GetArtBounds(group, &b), kNoErr);
  EXPECT_NEAR(b.left, 100, 1e-4);
  EXPECT_NEAR(b.right, 118, 1e-4);
  EXPECT_NEAR(b.bottom, 182, 1e-4);
  EXPECT_NEAR(b.top, 200, 1e-4);

  const Document before = D();
  ASSERT_EQ(transform_->TransformArt(group, &place, 1.0f, 0), kNoErr); // objects bit off
  EXPECT_EQ(D(), before);
  AIRealMatrix bad{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0};
  EXPECT_EQ(transform_->TransformArt(group, &bad, 1.0f, 0x17F), kBadParameterErr);
  EXPECT_EQ(D(), before);
}

TEST_F(DocumentSuites, ProgressIsRecordedAndTheUserCancelsWhenTold) {
  // The record is reached through free functions and not through the fixture, so the test clears
  // it before it starts and again at the end.
  ClearProgress();
  ASSERT_EQ(user_->SetProgressText(ai::UnicodeString::FromUTF8("Edgeloft")), kNoErr);
  // The third question and those after it are answered with yes: a cancel stays in force.
  CancelAtTest(3);
  std::vector<bool> cancelled;
  for (int v : {20, 50, 80, 100}) {
    bool c = user_->Cancel();
    cancelled.push_back(c);
    // Reports progress only while not cancelled, as a plug-in would. Hence two values and two
    // idles below, but four cancel tests, since the questions answered with yes count too.
    if (!c) {
      user_->UpdateProgress(v, 100);
      user_->AppIdle();
    }
  }
  EXPECT_EQ(cancelled, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(Progress().shown);
  EXPECT_EQ(Progress().text, "Edgeloft");
  EXPECT_EQ(Progress().values, (std::vector<int>{20, 50}));
  EXPECT_EQ(Progress().maxima, (std::vector<int>{100, 100}));
  EXPECT_EQ(Progress().idles, 2);
  EXPECT_EQ(Progress().cancelTests, 4);
  ASSERT_EQ(user_->CloseProgress(), kNoErr);
  EXPECT_FALSE(Progress().shown);
  EXPECT_EQ(Progress().closes, 1);
  // Clearing also has to drop the planned cancel and its count. Otherwise the next question would
  // be the fifth, past the third, and be answered with yes.
  ClearProgress();
  EXPECT_FALSE(user_->Cancel()); // counting starts again
}

TEST_F(DocumentSuites, UndoRestoresTheDocumentExactlyAndOldHandlesStillWork) {
  AILayerHandle art = Nth(1);
  AIArtHandle existing = nullptr;
  ASSERT_EQ(art_->GetArtFirstChild(Group(art), &existing), kNoErr);
  // Marks the state that UndoChanges goes back to. The copy is taken right after it, before the
  // first change, so both stand for the same document.
  BeginUndoableChanges();
  const Document before = D();

  // The changes cover adding, moving, renaming and disposing as well as the crop box, on art that
  // was there before and on art that is new.
  AILayerHandle finishing = nullptr, sub = nullptr;
  ASSERT_EQ(layer_->InsertLayer(nullptr, kPlaceAboveAll, &finishing), kNoErr);
  ASSERT_EQ(layer_->SetLayerTitle(finishing, ai::UnicodeString::FromUTF8("F")), kNoErr);
  ASSERT_EQ(layer_->InsertLayer(finishing, kPlaceInsideOnTop, &sub), kNoErr);
  AIArtHandle box = nullptr;
  ASSERT_EQ(shape_->NewCenteredRect(5, 5, 4, 4, 0, &box), kNoErr);
  ASSERT_EQ(art_->ReorderArt(box, kPlaceInsideOnTop, Group(sub)), kNoErr);
  AIRealRect grown = HostRect(-9, 429, 619, 11);
  ASSERT_EQ(doc_->SetDocumentCropBox(&grown), kNoErr);
  ASSERT_EQ(layer_->SetLayerTitle(art, ai::UnicodeString::FromUTF8("renamed")), kNoErr);
  ASSERT_EQ(art_->DisposeArt(existing), kNoErr);
  // Without this, the comparison after the undo would also pass if none of the calls had changed
  // anything.
  ASSERT_NE(D(), before);

  ASSERT_EQ(undo_->UndoChanges(), kNoErr);
  EXPECT_EQ(Document::describeDifference(D(), before), "");
  EXPECT_EQ(Title(art), "Art"); // a handle from before the change still works
  ai::UnicodeString scratch;
  // The undo took away the layer and the box made after the mark, so their handles are stale,
  // while the handle of the older layer lives on.
  EXPECT_EQ(layer_->GetLayerTitle(finishing, scratch), kStaleHandleErr);
  AIArtType type;
  EXPECT_EQ(art_->GetArtType(box, &type), kStaleHandleErr);
  AIArtHandle again = nullptr;
  ASSERT_EQ(art_->GetArtFirstChild(Group(art), &again), kNoErr);
  EXPECT_NE(again, nullptr); // the disposed path is back
  int32_t count = 0;
  ASSERT_EQ(crop_->GetCount(&count), kNoErr);
  // Back to no crop area at all, not to a box of the artboard's size.
  EXPECT_EQ(count, -1);
}

TEST_F(DocumentSuites, CustomColoursByNameAndTheirTintedProcessValues) {
  AICustomColorHandle ink = nullptr, sky = nullptr, lead = nullptr;
  ASSERT_EQ(custom_->GetCustomColorByName(ai::UnicodeString::FromUTF8("Ink"), &ink), kNoErr);
  ASSERT_EQ(custom_->GetCustomColorByName(ai::UnicodeString::FromUTF8("Sky"), &sky), kNoErr);
  ASSERT_EQ(custom_->GetCustomColorByName(ai::UnicodeString::FromUTF8("Lead"), &lead), kNoErr);
  ai::UnicodeString name;
  ASSERT_EQ(custom_->GetCustomColorName(sky, name), kNoErr);
  EXPECT_EQ(name.as_UTF8(), "Sky");

  // A tint thins the ink. CMYK values are multiplied by it: 0.5 of 0.5 is 0.25. RGB and gray move
  // towards white: a red of 0.2 at half tint is 1 - 0.8 * 0.5 = 0.6, and at tint 0 any gray is 1.
  struct Case {
    AICustomColorHandle color;
    float tint;
    int32_t space;
    std::vector<float> values;
  };
  const Case cases[] = {
      {ink, 0.5f, kAIColorConvCMYKSpace, {0.25f, 0.5f, 0, 0.1f}},
      {ink, 1, kAIColorConvCMYKSpace, {0.5f, 1, 0, 0.2f}},
      {sky, 0.5f, kAIColorConvRGBSpace, {0.6f, 0.8f, 1}},
      {lead, 0, kAIColorConvGraySpace, {1}},
  };
  for (const Case& c : cases) {
    int32_t space = 0;
    // Room for four values, the most a space here needs. The nines would show a value that the
    // call did not write.
    AIReal v[4] = {9, 9, 9, 9};
    ASSERT_EQ(custom_->GetCustomColorTintedProcess(c.color, c.tint, &space, v), kNoErr);
    EXPECT_EQ(space, c.space);
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(v[i], c.values[i], 1e-6);
  }

  AICustomColorHandle missing = nullptr;
  EXPECT_EQ(custom_->GetCustomColorByName(ai::UnicodeString::FromUTF8("Nope"), &missing), kBadParameterErr);
  EXPECT_EQ(missing, nullptr);
  int32_t space = 0;
  AIReal v[4] = {9, 9, 9, 9};
  // The call fails but still fills in its outputs, so a caller that ignores the error does not go
  // on with undefined numbers.
  EXPECT_NE(custom_->GetCustomColorTintedProcess(nullptr, 1, &space, v), kNoErr);
  EXPECT_EQ(space, kAIColorConvGraySpace); // still a defined colour: black
  EXPECT_EQ(v[0], 0.0f);
}

TEST_F(DocumentSuites, ColourConversionToRGB) {
  // CMYK becomes (1 - ink) * (1 - black) for each channel. In the last case magenta 0.5 and black
  // 0.5 give a green of 0.25; adding the two inks first would give 0.
  struct Case {
    AIColorConversionSpace space;
    std::vector<float> in;
    std::array<float, 3> rgb;
  };
  const Case cases[] = {
      {kAIColorConvGraySpace, {0.25f}, {0.25f, 0.25f, 0.25f}},
      {kAIColorConvRGBSpace, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},
      {kAIColorConvCMYKSpace, {0, 1, 1, 0}, {1, 0, 0}},
      {kAIColorConvCMYKSpace, {1, 0.5f, 0, 0.5f}, {0, 0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    AISampleComponent out[4] = {9, 9, 9, 9};
    AIColorConvertOptions options{0};
    // Starts as false, so the true checked below was written by the call.
    ASBoolean inGamut = 0;
    ASSERT_EQ(
        convert_->ConvertSampleColor(c.space, c.in.data(), kAIColorConvRGBSpace, out, &options, &inGamut),
        kNoErr);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.rgb[i], 1e-6);
    EXPECT_EQ(out[3], 9.0f); // three values only
    EXPECT_TRUE(inGamut);
  }
  // Neither options nor the gamut answer is passed here, and the source space alone has to lead to
  // the refusal.
  AISampleComponent in[1] = {0}, out[4];
  EXPECT_EQ(convert_->ConvertSampleColor(3, in, kAIColorConvRGBSpace, out, nullptr, nullptr),
            kBadParameterErr);
}
