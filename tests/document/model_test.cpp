#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "edgehost/document.h"

using namespace edgehost;

namespace {

std::vector<std::string> titles(const Art* parentLayer, const Document& doc) {
  std::vector<std::string> out;
  if (!parentLayer) {
    for (int i = 0; i < doc.layerCount(); ++i) out.push_back(doc.layerAt(i)->layer().title);
  } else {
    for (Art* l = Document::firstChildLayer(parentLayer); l; l = Document::nextLayer(l))
      out.push_back(l->layer().title);
  }
  return out;
}

Art* titled(Art* layer, const char* title) {
  layer->layer().title = title;
  return layer;
}

Art* box(Document& doc, Placement where, Art* ref, Rect r) {
  Art* a = doc.newArt(ArtType::Path, where, ref);
  a->segments = rectSegments(r, false);
  a->closed = true;
  return a;
}

} // namespace

TEST(DocumentModel, NewDocumentHasOneLayerAndNoCropBox) {
  Document doc;
  ASSERT_EQ(doc.layerCount(), 1);
  EXPECT_EQ(doc.layerAt(0)->layer().title, "Layer 1");
  EXPECT_FALSE(doc.cropBox);
  EXPECT_EQ(doc.artboard(), (Rect{0, 0, 612, 792}));
  EXPECT_EQ(doc.pageBox(), doc.artboard());
  doc.rulerOrigin = {-10, 20};
  EXPECT_EQ(doc.artboard(), (Rect{10, -20, 622, 772}));
}

TEST(DocumentModel, LayerPlacementsAmongTopLevelLayersAndSublayers) {
  Document doc;
  Art* base = doc.layerAt(0);
  titled(base, "base");
  titled(doc.insertLayer(nullptr, Placement::AboveAll), "top");
  titled(doc.insertLayer(base, Placement::Above), "above base");
  titled(doc.insertLayer(base, Placement::Below), "below base");
  titled(doc.insertLayer(doc.layerAt(3), Placement::Below), "bottom");
  EXPECT_EQ(titles(nullptr, doc),
            (std::vector<std::string>{"top", "above base", "base", "below base", "bottom"}));

  titled(doc.insertLayer(base, Placement::InsideTop), "s1");
  titled(doc.insertLayer(base, Placement::InsideTop), "s2");
  titled(doc.insertLayer(base, Placement::InsideBottom), "s0");
  EXPECT_EQ(titles(base, doc), (std::vector<std::string>{"s2", "s1", "s0"}));
  EXPECT_EQ(Document::parentLayer(Document::firstChildLayer(base)), base);
  EXPECT_EQ(Document::nextLayer(doc.layerAt(4)), nullptr);
  EXPECT_EQ(Document::firstChildLayer(doc.layerAt(0)), nullptr);
  EXPECT_EQ(doc.layerCount(), 5); // sublayers are not top-level layers
}

TEST(DocumentModel, SublayerGroupsInterleaveWithArt) {
  Document doc;
  Art* layer = doc.layerAt(0);
  Art* sub = doc.insertLayer(layer, Placement::InsideTop);
  Art* art = box(doc, Placement::InsideTop, layer, {0, 0, 1, 1});
  // "Below" a sublayer's group is the parent layer, under the sublayer.
  Art* under = box(doc, Placement::Below, sub, {0, 0, 2, 2});
  ASSERT_EQ(layer->children().size(), 3u);
  EXPECT_EQ(layer->children()[0].get(), art);
  EXPECT_EQ(layer->children()[1].get(), sub);
  EXPECT_EQ(layer->children()[2].get(), under);
  EXPECT_EQ(Document::parentLayer(under), layer);
  EXPECT_EQ(Document::firstChildLayer(layer), sub); // art between layers is skipped
}

TEST(DocumentModel, AboveAllArtGoesOnTopOfTheCurrentLayer) {
  Document doc;
  Art* lower = doc.layerAt(0);
  Art* upper = doc.insertLayer(nullptr, Placement::AboveAll);
  EXPECT_EQ(doc.currentLayer(), upper); // no current layer set: the topmost
  doc.setCurrentLayer(lower);
  Art* a = doc.newArt(ArtType::Path, Placement::AboveAll, nullptr);
  Art* b = doc.newArt(ArtType::Path, Placement::AboveAll, nullptr);
  EXPECT_EQ(a->parent(), lower);
  EXPECT_EQ(lower->children()[0].get(), b);
  Art* c = doc.newArt(ArtType::Path, Placement::InsideBottom, lower);
  EXPECT_EQ(lower->children().back().get(), c);
  doc.reorder(a, Placement::InsideTop, upper);
  EXPECT_EQ(a->parent(), upper);
  EXPECT_EQ(lower->children().size(), 2u);
}

// A group's members keep their places as art goes in at either end, beside any member, and
// leaves from anywhere: checked against a plain list after every step, indexes and sibling
// layers included.
TEST(DocumentModel, MembersStayInOrderThroughPlacementsMovesAndRemovals) {
  Document doc;
  Art* layer = doc.layerAt(0);
  std::vector<Art*> expected;
  unsigned seed = 7;
  auto next = [&seed](std::size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::size_t>((seed >> 8) % n);
  };
  for (int step = 0; step < 600; ++step) {
    const std::size_t n = expected.size();
    const std::size_t choice = next(step < 400 ? 6 : 8);
    if (choice == 0 || n == 0) {
      expected.insert(expected.begin(), doc.newArt(ArtType::Path, Placement::InsideTop, layer));
    } else if (choice == 1) {
      expected.push_back(doc.insertLayer(layer, Placement::InsideBottom));
    } else if (choice == 2 || choice == 3) {
      const std::size_t at = next(n);
      const bool above = choice == 2;
      Art* made = doc.newArt(ArtType::Group, above ? Placement::Above : Placement::Below, expected[at]);
      expected.insert(expected.begin() + static_cast<long>(at + (above ? 0 : 1)), made);
    } else if (choice == 4) { // a move inside the group: out of its place, then beside another
      Art* moved = expected[next(n)];
      expected.erase(std::find(expected.begin(), expected.end(), moved));
      if (expected.empty()) {
        doc.reorder(moved, Placement::InsideTop, layer);
        expected.push_back(moved);
      } else {
        const std::size_t at = next(expected.size());
        doc.reorder(moved, Placement::Above, expected[at]);
        expected.insert(expected.begin() + static_cast<long>(at), moved);
      }
    } else {
      const std::size_t at = next(n);
      doc.remove(expected[at]);
      expected.erase(expected.begin() + static_cast<long>(at));
    }
    ASSERT_EQ(layer->children().size(), expected.size()) << "step " << step;
    std::vector<Art*> sublayers;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(layer->children()[i].get(), expected[i]) << "step " << step << ", member " << i;
      ASSERT_EQ(expected[i]->indexInParent(), static_cast<int>(i)) << "step " << step;
      if (expected[i]->isLayer()) sublayers.push_back(expected[i]);
    }
    std::vector<Art*> walked;
    for (Art* l = Document::firstChildLayer(layer); l; l = Document::nextLayer(l)) walked.push_back(l);
    ASSERT_EQ(walked, sublayers) << "step " << step;
  }
  const Document copy(doc);
  const Art* copied = copy.layerAt(0);
  for (std::size_t i = 0; i < copied->children().size(); ++i) {
    EXPECT_EQ(copied->children()[i]->parent(), copied);
    EXPECT_EQ(copied->children()[i]->indexInParent(), static_cast<int>(i)) << "a copy's member " << i;
  }
}

TEST(DocumentModel, RefusedPlacementsChangeNothing) {
  Document doc;
  Art* layer = doc.layerAt(0);
  Art* group = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  Art* inner = doc.newArt(ArtType::Group, Placement::InsideTop, group);
  Art* path = box(doc, Placement::InsideTop, inner, {0, 0, 1, 1});
  Art* sub = doc.insertLayer(layer, Placement::InsideBottom);
  const Document before = doc;
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"art beside a top-level layer", [&] { doc.newArt(ArtType::Path, Placement::Above, layer); }},
      {"reordered beside a top-level layer", [&] { doc.reorder(path, Placement::Below, layer); }},
      {"a layer inside a plain group", [&] { doc.insertLayer(group, Placement::InsideTop); }},
      {"a layer moved into a plain group", [&] { doc.reorder(sub, Placement::InsideTop, group); }},
      {"inside a path", [&] { doc.newArt(ArtType::Path, Placement::InsideTop, path); }},
      {"a group into its own member", [&] { doc.reorder(group, Placement::InsideTop, inner); }},
      {"relative to itself", [&] { doc.reorder(group, Placement::Above, group); }},
      {"no reference", [&] { doc.newArt(ArtType::Path, Placement::Above, nullptr); }},
      {"unknown placement", [&] { doc.newArt(ArtType::Path, static_cast<Placement>(9), layer); }},
      {"unknown art type", [&] { doc.newArt(static_cast<ArtType>(7), Placement::AboveAll, nullptr); }},
      {"the last layer removed", [&] { doc.remove(layer); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc = before;
    layer = doc.layerAt(0);
    group = layer->children()[0].get();
    inner = group->children()[0].get();
    path = inner->children()[0].get();
    sub = Document::firstChildLayer(layer);
    EXPECT_THROW(c.change(), DocumentError);
    EXPECT_EQ(Document::describeDifference(doc, before), "");
  }
}

TEST(DocumentModel, RemovedObjectsAreGoneByIdAndStaleObjectsAreRefused) {
  Document doc;
  Art* layer = doc.layerAt(0);
  Art* group = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  Art* path = box(doc, Placement::InsideTop, group, {0, 0, 1, 1});
  ObjectId gid = group->id(), pid = path->id();
  EXPECT_EQ(doc.find(pid), path);
  doc.remove(group);
  EXPECT_EQ(doc.find(gid), nullptr);
  EXPECT_EQ(doc.find(pid), nullptr);
  Document other;
  Art* foreign = other.newArt(ArtType::Path, Placement::AboveAll, nullptr);
  EXPECT_THROW(doc.reorder(foreign, Placement::AboveAll, nullptr), DocumentError);
}

TEST(DocumentModel, SnapshotIsEqualKeepsIdsAndIsIndependent) {
  Document doc;
  doc.cropBox = Rect{1, 2, 3, 4};
  doc.customColors.push_back({"Spot", Color::cmyk(0, 0.5, 1, 0)});
  Art* layer = doc.layerAt(0);
  Art* sub = doc.insertLayer(layer, Placement::InsideTop);
  Art* p = box(doc, Placement::InsideTop, sub, {0, 0, 10, 10});
  p->style.fillPaint = true;
  p->style.fill.color = Color::custom("Spot", 0.5);
  Art* r = doc.newArt(ArtType::Raster, Placement::InsideBottom, layer);
  r->raster = {0, 0, 0, 1, 2, 8, 1, 32, 0};
  r->pixels.assign(8, 7);

  long artBefore = liveArtCount();
  Document snap = doc;
  EXPECT_EQ(liveArtCount(), artBefore + long(doc.objectCount()) + 1); // and its root
  EXPECT_EQ(snap, doc);
  EXPECT_EQ(snap.find(p->id())->segments, p->segments);
  EXPECT_NE(snap.find(p->id()), p);

  struct Change {
    const char* what;
    std::function<void(Document&)> apply;
    const char* expected;
  };
  const Change changes[] = {
      {"crop box", [](Document& d) { d.cropBox.reset(); }, "crop box differs"},
      {"layer title", [](Document& d) { d.layerAt(0)->layer().title = "x"; }, "layer title or flags"},
      {"sublayer hidden",
       [](Document& d) { Document::firstChildLayer(d.layerAt(0))->layer().visible = false; },
       "layer title or flags"},
      {"tint", [&](Document& d) { d.find(p->id())->style.fill.color.v[0] = 0.25; }, "path style"},
      {"a point", [&](Document& d) { d.find(p->id())->segments[2].out.x += 1e-9; }, "segments"},
      {"a pixel", [&](Document& d) { d.find(r->id())->pixels[5] = 0; }, "pixels"},
      {"new art", [](Document& d) { d.newArt(ArtType::Path, Placement::AboveAll, nullptr); }, "members"},
      {"order", [&](Document& d) { d.reorder(d.find(r->id()), Placement::InsideTop, d.layerAt(0)); }, "type"},
      {"custom colour", [](Document& d) { d.customColors[0].process.v[1] = 0.6; }, "custom colours"},
      {"current layer", [&](Document& d) { d.setCurrentLayer(d.find(sub->id())); }, "current layer"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Document changed = doc;
    c.apply(changed);
    EXPECT_NE(changed, doc);
    EXPECT_NE(Document::describeDifference(changed, doc).find(c.expected), std::string::npos)
        << Document::describeDifference(changed, doc);
    changed = snap; // restoring the snapshot undoes the change exactly
    EXPECT_EQ(Document::describeDifference(changed, doc), "");
    EXPECT_EQ(changed.find(p->id())->id(), p->id());
  }
}

TEST(DocumentModel, NothingOutlivesItsDocument) {
  long art = liveArtCount(), docs = liveDocumentCount();
  {
    Document doc;
    Art* layer = doc.layerAt(0);
    for (int i = 0; i < 5; ++i) doc.insertLayer(layer, Placement::InsideTop);
    doc.duplicate(layer, Placement::InsideTop, Document::firstChildLayer(layer));
    Document copy = doc;
    copy = Document();
    EXPECT_EQ(liveDocumentCount(), docs + 2);
  }
  EXPECT_EQ(liveArtCount(), art);
  EXPECT_EQ(liveDocumentCount(), docs);
}

TEST(DocumentModel, DuplicateOfALayerGroupIsAPlainGroupWithItsSublayers) {
  Document doc;
  Art* layer = doc.layerAt(0);
  Art* hidden = doc.insertLayer(layer, Placement::InsideTop);
  hidden->layer().visible = false;
  Art* locked = doc.insertLayer(layer, Placement::InsideTop);
  locked->layer().locked = true;
  box(doc, Placement::InsideTop, hidden, {0, 0, 5, 5});
  Art* target = doc.insertLayer(nullptr, Placement::AboveAll);
  Art* copy = doc.duplicate(layer, Placement::InsideBottom, target);
  EXPECT_FALSE(copy->isLayer());
  EXPECT_EQ(copy->parent(), target);
  ASSERT_EQ(copy->children().size(), 2u);
  EXPECT_FALSE(copy->children()[0]->isLayer());
  EXPECT_EQ(copy->children()[0]->attributes, kAttrLocked);
  EXPECT_EQ(copy->children()[1]->attributes, kAttrHidden);
  EXPECT_NE(copy->children()[1]->children()[0]->id(), hidden->children()[0]->id());
  EXPECT_EQ(copy->children()[1]->children()[0]->segments, hidden->children()[0]->segments);
  EXPECT_EQ(Document::firstChildLayer(target), nullptr);
}

TEST(DocumentModel, BoundsOfPathsCurvesRastersAndGroups) {
  Document doc;
  Art* layer = doc.layerAt(0);
  Art* g = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  EXPECT_FALSE(bounds(*g)); // nothing in it

  Art* circle = doc.newArt(ArtType::Path, Placement::InsideTop, g);
  circle->segments = ovalSegments({-36, -36, 36, 36}, false);
  circle->closed = true;
  Rect b = *bounds(*circle);
  EXPECT_NEAR(b.left, -36, 1e-12);
  EXPECT_NEAR(b.right, 36, 1e-12);
  EXPECT_NEAR(b.bottom, -36, 1e-12);
  EXPECT_NEAR(b.top, 36, 1e-12);

  // A curve bulging past its anchors: bounds reach the curve, not its control points.
  Art* arch = doc.newArt(ArtType::Path, Placement::InsideTop, g);
  arch->segments = {{{0, 0}, {0, 0}, {0, 40}, false}, {{30, 0}, {30, 40}, {30, 0}, false}};
  EXPECT_NEAR(bounds(*arch)->top, 30, 1e-12); // 3/4 of the control height
  EXPECT_EQ(bounds(*arch)->right, 30);

  // A raster two columns by three rows at 36 ppi, top-left at (100, 50).
  Art* r = doc.newArt(ArtType::Raster, Placement::InsideTop, g);
  r->raster.bottom = 3;
  r->raster.right = 2;
  r->rasterMatrix = {2, 0, 0, 2, 100, 50};
  EXPECT_EQ(*bounds(*r), (Rect{100, 44, 104, 50}));

  Rect all = *bounds(*g);
  EXPECT_NEAR(all.left, -36, 1e-12);
  EXPECT_EQ(all.right, 104);
  EXPECT_EQ(all.top, 50);

  // A clip group answers its clip path's bounds; a hidden member adds nothing.
  Art* clipped = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  clipped->clipGroup = true;
  box(doc, Placement::InsideTop, clipped, {-500, -500, 500, 500});
  Art* clip = box(doc, Placement::InsideTop, clipped, {0, 0, 10, 20});
  clip->attributes = kAttrClipPath;
  EXPECT_EQ(*bounds(*clipped), (Rect{0, 0, 10, 20}));
  clip->attributes |= kAttrHidden;
  Art* only = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  doc.reorder(clip, Placement::InsideTop, only);
  EXPECT_FALSE(bounds(*only));
}

TEST(DocumentModel, PaintedBoundsReachAsFarAsAStrokeAndNoFartherThanAClip) {
  Document doc;
  Art* layer = doc.layerAt(0);
  auto stroked = [&](Art* in, const Rect& r, int join) {
    Art* p = box(doc, Placement::InsideTop, in, r);
    p->style.strokePaint = true;
    p->style.stroke.width = 4;
    p->style.stroke.join = join;
    return p;
  };
  Art* plain = box(doc, Placement::InsideTop, layer, {0, 0, 10, 20});
  Art* round = stroked(layer, {0, 0, 10, 20}, 1);
  Art* mitred = stroked(layer, {0, 0, 10, 20}, 0);
  Art* clipped = doc.newArt(ArtType::Group, Placement::InsideTop, layer);
  clipped->clipGroup = true;
  stroked(clipped, {-50, -50, 50, 50}, 1);
  Art* clip = stroked(clipped, {0, 0, 10, 20}, 1);
  clip->attributes = kAttrClipPath;
  struct Case {
    const char* what;
    const Art* art;
    Rect painted;
  };
  const Case cases[] = {
      {"a path without a stroke", plain, {0, 0, 10, 20}},
      {"a round-joined 4-point stroke", round, {-3, -3, 13, 23}},
      {"a mitred one at the miter limit of 10", mitred, {-20, -20, 30, 40}},
      {"a stroked clip path, which paints nothing", clip, {0, 0, 10, 20}},
      {"a clip group with a stroke beyond its clip", clipped, {0, 0, 10, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(paintedBounds(*c.art), std::optional<Rect>(c.painted)) << c.what;
}

TEST(DocumentModel, TransformMovesPointsAndComposesRasterMatrices) {
  Document doc;
  Art* g = doc.newArt(ArtType::Group, Placement::InsideTop, doc.layerAt(0));
  Art* p = box(doc, Placement::InsideTop, g, {0, 0, 1, 1});
  p->style.stroke.width = 2;
  p->style.stroke.dash = {4, 4};
  Art* r = doc.newArt(ArtType::Raster, Placement::InsideTop, g);
  r->rasterMatrix = {0.25, 0, 0, 0.25, 10, 20};
  Matrix scale{72, 0, 0, 36, 0, 0};
  Matrix move{1, 0, 0, 1, 100, 200};
  transform(*g, scale);
  transform(*g, move, true, 0.5);
  EXPECT_EQ(p->segments[0].p, (Point{100, 236})); // (0, 1)
  EXPECT_EQ(p->segments[2].p, (Point{172, 200})); // (1, 0)
  EXPECT_EQ(p->style.stroke.width, 1);
  EXPECT_EQ(p->style.stroke.dash, (std::vector<double>{2, 2}));
  EXPECT_EQ(r->rasterMatrix, (Matrix{18, 0, 0, 9, 820, 920}));
  // then(): this matrix first.
  Matrix m = scale.then(move);
  EXPECT_EQ(m.map({1, 1}), (Point{172, 236}));
}

TEST(DocumentModel, ShapeOutlinesRunClockwiseUnlessReversed) {
  auto area = [](const std::vector<Segment>& s) {
    double a = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const Point& p = s[i].p;
      const Point& q = s[(i + 1) % s.size()].p;
      a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
  };
  Rect r{0, 0, 61, 8};
  EXPECT_LT(area(rectSegments(r, false)), 0);
  EXPECT_GT(area(rectSegments(r, true)), 0);
  EXPECT_LT(area(ovalSegments(r, false)), 0);
  EXPECT_GT(area(ovalSegments(r, true)), 0);
  EXPECT_EQ(rectSegments(r, false)[0].p, (Point{0, 8}));
  for (const Segment& s : rectSegments(r, false)) EXPECT_TRUE(s.corner);
  auto oval = ovalSegments({-34, -34, 34, 34}, true);
  EXPECT_EQ(oval[0].p, (Point{0, 34}));
  EXPECT_EQ(oval[1].p, (Point{-34, 0}));
  EXPECT_LT(oval[0].out.x, 0); // reversed: leaves the top toward the left
}

TEST(DocumentModel, DisplayColoursConvertNaively) {
  Document doc;
  doc.customColors = {{"Ink", Color::cmyk(0, 1, 1, 0)}, {"Screen", Color::rgb(0, 0.5, 1)}};
  struct Case {
    Color c;
    std::array<double, 3> rgb;
  };
  const Case cases[] = {
      {Color::gray(0.25), {0.25, 0.25, 0.25}},        {Color::rgb(0.1, 0.2, 0.3), {0.1, 0.2, 0.3}},
      {Color::cmyk(0, 0, 0, 0), {1, 1, 1}},           {Color::cmyk(1, 0.5, 0, 0.5), {0, 0.25, 0.5}},
      {Color::custom("Ink", 1), {1, 0, 0}},           {Color::custom("Ink", 0.5), {1, 0.5, 0.5}},
      {Color::custom("Screen", 0.5), {0.5, 0.75, 1}},
  };
  for (const Case& c : cases) {
    auto got = displayRGB(c.c, &doc);
    ASSERT_TRUE(got);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*got)[i], c.rgb[i], 1e-12);
  }
  EXPECT_FALSE(displayRGB(Color::none(), &doc));
  EXPECT_FALSE(displayRGB(Color::custom("Missing", 1), &doc));
  // Equality looks at the components a kind has, and at a custom colour's name.
  Color a = Color::rgb(1, 0, 0);
  Color b = a;
  b.v[3] = 9;
  EXPECT_EQ(a, b);
  EXPECT_NE(Color::custom("A", 1), Color::custom("B", 1));
  EXPECT_NE(Color::gray(0), Color::custom("", 0));
}
