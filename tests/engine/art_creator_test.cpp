#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TELVAR_AbstractArtCreator.h"
#include "recording_progress.h"

using namespace telvar_fl;

namespace {

using enginetest::RecordingProgress;

// Logs each call as its kind and whether it got a progress pointer; rendered and duplicated art
// report half of their share through the callback they are handed.
class RecordingCreator : public AbstractArtCreator {
 public:
  void SetMediaBox(const Rect&) const override { calls.push_back("media"); }
  void CreateLineArt(const LineArt&, ProgressCallback* p) const override { Log("line", p); }
  void CreatePathArt(const PathArt&, ProgressCallback* p) const override { Log("path", p); }
  void CreatePlacedPDFArt(const PlacedPDFArt&, ProgressCallback* p) const override { Log("placed", p); }
  void CreateRenderedArt(const RenderedArt&, ProgressCallback* p) const override {
    Log("rendered", p);
    if (p) p->UpdateProgress(0.5);
  }
  void CreateDuplicatedArt(const DuplicatedArt&, ProgressCallback* p) const override {
    Log("duplicated", p);
    if (p) {
      const ScopedProgressCallback* scoped = dynamic_cast<const ScopedProgressCallback*>(p);
      parents.push_back(scoped ? scoped->parent : nullptr);
      p->UpdateProgress(0.5);
    }
  }

  mutable std::vector<std::string> calls;
  mutable std::vector<const ProgressCallback*> parents;

 private:
  void Log(const char* kind, ProgressCallback* p) const {
    calls.push_back(std::string(kind) + (p ? "+" : ""));
  }
};

Rect R(double l, double b, double r, double t) {
  return Rect(Point(l, b), Point(r, t));
}

void Add(GeneratedArtSequence* seq, GeneratedArt* art) {
  seq->push_back(RefCountedPtr<GeneratedArt>(art));
}

GeneratedArtSequence OneOfEach() {
  GeneratedArtSequence seq;
  Add(&seq, new PathArt(R(0, 0, 1, 1), Color()));
  Add(&seq, new LineArt(Point(0, 0), Point(1, 1), 0.25, Color()));
  Add(&seq, new RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(), 288));
  Add(&seq, new PlacedPDFArt(Matrix(), Color()));
  Add(&seq, new DuplicatedArt(R(0, 0, 1, 1), Matrix(), 300, false));
  return seq;
}

// A kind derived from a known one: created as that kind.
class OtherArt : public PathArt {
 public:
  OtherArt() : PathArt(Rect(Point(0, 0), Point(1, 1)), telvar_fl::Color()) {}
};

// A kind the creator does not know at all.
class ForeignArt : public GeneratedArt {
 public:
  Rect BBox() const override { return Rect(Point(0, 0), Point(1, 1)); }
  bool operator==(const GeneratedArt& other) const override { return this == &other; }
  bool operator!=(const GeneratedArt& other) const override { return this != &other; }
  std::ostream& StreamOut(std::ostream& os) const override { return os; }
  std::wostream& StreamOut(std::wostream& os) const override { return os; }
};

} // namespace

TEST(ArtCreatorTest, DispatchesByKindAndOnlyLongKindsGetACallback) {
  RecordingCreator creator;
  RecordingProgress progress;
  creator.CreateArtSequence(OneOfEach(), &progress);
  EXPECT_EQ(creator.calls, (std::vector<std::string>{"path", "line", "rendered+", "placed", "duplicated+"}));
  // Rendered art at index 2 of 5 reports inside [0.4, 0.6]; duplicated at 4 inside [0.8, 1].
  const std::vector<double> expected{0.2, 0.4, 0.5, 0.6, 0.8, 0.9, 1.0};
  ASSERT_EQ(progress.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(progress.seen[i], expected[i]) << i;
}

TEST(ArtCreatorTest, FourPiecesReportQuartersAndTheRenderedPieceReportsInsideItsShare) {
  GeneratedArtSequence seq;
  Add(&seq, new LineArt(Point(0, 0), Point(1, 1), 0.25, Color()));
  Add(&seq, new PathArt(R(0, 0, 1, 1), Color()));
  Add(&seq, new RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(), 288));
  Add(&seq, new PlacedPDFArt(Matrix(), Color()));
  RecordingCreator creator;
  RecordingProgress progress;
  creator.CreateArtSequence(seq, &progress);
  EXPECT_EQ(progress.seen, (std::vector<double>{0.25, 0.5, 0.625, 0.75, 1.0}));
}

TEST(ArtCreatorTest, ShareOfManyPiecesCanFallARoundingStepShort) {
  GeneratedArtSequence seq;
  for (int i = 0; i < 49; ++i) Add(&seq, new LineArt(Point(0, 0), Point(1, 1), 0.25, Color()));
  RecordingCreator creator;
  RecordingProgress progress;
  creator.CreateArtSequence(seq, &progress);
  ASSERT_EQ(progress.seen.size(), 49u);
  EXPECT_EQ(progress.seen.back(), (1.0 / 49.0) * 49.0);
  EXPECT_LT(progress.seen.back(), 1.0); // 0.9999999999999999: the last share is not rounded up
  for (std::size_t i = 1; i < progress.seen.size(); ++i) EXPECT_GE(progress.seen[i], progress.seen[i - 1]);
}

TEST(ArtCreatorTest, EmptySequenceAndNullProgress) {
  RecordingCreator creator;
  RecordingProgress progress;
  creator.CreateArtSequence(GeneratedArtSequence(), &progress);
  EXPECT_TRUE(creator.calls.empty());
  EXPECT_TRUE(progress.seen.empty());

  // Without progress every piece is still created; the long kinds get a callback without parent.
  creator.CreateArtSequence(OneOfEach(), nullptr);
  EXPECT_EQ(creator.calls, (std::vector<std::string>{"path", "line", "rendered+", "placed", "duplicated+"}));
  ASSERT_EQ(creator.parents.size(), 1u);
  EXPECT_EQ(creator.parents[0], nullptr);
}

TEST(ArtCreatorTest, NullElementsAndUnknownKindsAreSkippedButCounted) {
  GeneratedArtSequence seq;
  seq.push_back(RefCountedPtr<GeneratedArt>());
  Add(&seq, new OtherArt()); // a PathArt by kind, so it is created as one
  Add(&seq, new ForeignArt());
  Add(&seq, new PlacedPDFArt(Matrix(), Color()));
  RecordingCreator creator;
  RecordingProgress progress;
  creator.CreateArtSequence(seq, &progress);
  EXPECT_EQ(creator.calls, (std::vector<std::string>{"path", "placed"}));
  // Every element, skipped or not, takes its share of the progress.
  EXPECT_EQ(progress.seen, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

TEST(ArtCreatorTest, CancelDuringThirdOfFiveStopsTheWalk) {
  GeneratedArtSequence seq;
  for (int i = 0; i < 5; ++i) Add(&seq, new PlacedPDFArt(Matrix(), Color()));
  RecordingCreator creator;
  RecordingProgress progress(3); // the update after the third piece answers "cancel"
  EXPECT_THROW(creator.CreateArtSequence(seq, &progress), CancelledException);
  EXPECT_EQ(creator.calls.size(), 3u);

  // A cancel raised inside a long piece's own share ends the walk there too.
  GeneratedArtSequence longs;
  for (int i = 0; i < 5; ++i) Add(&longs, new RenderedArt(R(0, 0, 1, 1), R(0, 0, 4, 4), Matrix(), 288));
  RecordingCreator second;
  RecordingProgress cancelInside(5); // pieces 1 and 2 use two updates each; the 5th is inside piece 3
  EXPECT_THROW(second.CreateArtSequence(longs, &cancelInside), CancelledException);
  EXPECT_EQ(second.calls.size(), 3u);
  EXPECT_DOUBLE_EQ(cancelInside.seen.back(), 0.5);
}

TEST(ArtCreatorTest, NeverSetsTheMediaBox) {
  RecordingCreator creator;
  creator.CreateArtSequence(OneOfEach(), nullptr);
  for (const std::string& c : creator.calls) EXPECT_NE(c, "media");
}
