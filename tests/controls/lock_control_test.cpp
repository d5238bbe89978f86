// The chain lock: where it takes clicks, how it toggles, and what it paints.
#include "QTLockControl.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the lock control with rendered pictures and simulated mouse releases, then checks its
// public state, the clicked() signal and single pixels. The control computes its hit rectangle
// while painting, so a test that clicks must render once through Picture() first. Rows are counted
// from the middle c of the height, and the right-hand glyph is the left one mirrored across the
// width.
const QRgb kFill = qRgb(212, 212, 212);
const QRgb kDisabledFill = qRgb(232, 232, 232);

struct Lock {
  explicit Lock(QTLockControl::Direction d, int w = 20, int h = 30) : control(nullptr) {
    control.resize(w, h);
    control.setDirection(d);
  }
  // grab() runs the paint code without showing the widget, and that also refreshes hitRect. RGB32
  // makes the pixels opaque, so pixel() can be compared directly with a qRgb() value.
  QImage Picture() { return control.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Asks the control's own palette, so the pixel checks hold under whatever style the tests run
  // with.
  QRgb Background() const { return control.palette().color(control.backgroundRole()).rgb(); }
  QTLockControl control;
};

TEST(LockControl, StartsOpenAtTheLeftWithNoHitRectangle) {
  QTLockControl lock(nullptr);
  EXPECT_FALSE(lock.locked);
  EXPECT_EQ(lock.direction, QTLockControl::GlyphLeft);
  EXPECT_TRUE(lock.hitRect.isNull());
  // QRect takes inclusive corners, so a right edge of -1 with a left edge of 0 means width zero,
  // the same value as QRect().
  EXPECT_EQ(lock.hitRect, QRect(QPoint(0, 0), QPoint(-1, -1)));
  QWidget parent;
  QTLockControl child(&parent);
  EXPECT_FALSE(child.isWindow());
}

TEST(LockControl, ReleaseBeforeAnyPaintDoesNothing) {
  QTLockControl lock(nullptr);
  lock.resize(20, 30);
  QSignalSpy clicks(&lock, &QTLockControl::clicked);
  // The point lies inside the rectangle that a painted lock of this size would have, so the
  // missing paint is what makes the release fail.
  QTest::mouseRelease(&lock, Qt::LeftButton, Qt::NoModifier, QPoint(5, 15));
  EXPECT_FALSE(lock.locked);
  EXPECT_EQ(clicks.count(), 0);
}

TEST(LockControl, HitRectangleFollowsTheHeightAtEachPaint) {
  Lock left(QTLockControl::GlyphLeft, 20, 30);
  left.Picture();
  EXPECT_EQ(left.control.hitRect, QRect(QPoint(-1, 4), QPoint(11, 26)));
  // An odd height rounds down: c = 61 / 2 = 30, so the rows run from 30 - 11 = 19 to 30 + 11 = 41.
  left.control.resize(20, 61);
  left.Picture();
  EXPECT_EQ(left.control.hitRect, QRect(QPoint(-1, 19), QPoint(11, 41)));

  Lock right(QTLockControl::GlyphRight, 20, 30);
  right.Picture();
  // Mirrored in a width of 20, x becomes 19 - x: 11 turns into 8 and -1 into 20.
  EXPECT_EQ(right.control.hitRect, QRect(QPoint(8, 4), QPoint(20, 26)));
}

struct Release {
  QTLockControl::Direction direction;
  QPoint at;
  bool toggles;
};

class LockRelease : public ::testing::TestWithParam<Release> {};

TEST_P(LockRelease, TogglesOnlyInsideTheHitRectangle) {
  const Release r = GetParam();
  Lock lock(r.direction, 20, 30);
  lock.Picture();
  bool lockedWhenSignalled = false;
  // The lambda runs during the emission, so it captures the state a slot would see at that moment.
  QObject::connect(&lock.control, &QTLockControl::clicked,
                   [&] { lockedWhenSignalled = lock.control.locked; });
  QSignalSpy clicks(&lock.control, &QTLockControl::clicked);

  QTest::mouseRelease(&lock.control, Qt::LeftButton, Qt::NoModifier, r.at);
  EXPECT_EQ(lock.control.locked, r.toggles);
  EXPECT_EQ(clicks.count(), r.toggles ? 1 : 0);
  if (r.toggles) {
    EXPECT_TRUE(lockedWhenSignalled) << "the state toggles before clicked() is emitted";
    // A second release at the same point, with no press and no new paint, opens the lock again and
    // signals again.
    QTest::mouseRelease(&lock.control, Qt::LeftButton, Qt::NoModifier, r.at);
    EXPECT_FALSE(lock.control.locked);
    EXPECT_EQ(clicks.count(), 2);
  }
}

// With c = 15 the accepted rows are 4 to 26. Both ends count, so each edge is paired with its
// first pixel outside. The x values -1 and 20 lie outside the 20 pixel widget and must still
// toggle.
INSTANTIATE_TEST_SUITE_P(
    Edges, LockRelease,
    ::testing::Values(
        Release{QTLockControl::GlyphLeft, {-1, 15}, true}, // one pixel left of the glyph
        Release{QTLockControl::GlyphLeft, {11, 15}, true}, Release{QTLockControl::GlyphLeft, {12, 15}, false},
        Release{QTLockControl::GlyphLeft, {5, 4}, true}, // c - 11
        Release{QTLockControl::GlyphLeft, {5, 3}, false},
        Release{QTLockControl::GlyphLeft, {5, 26}, true}, // c + 11
        Release{QTLockControl::GlyphLeft, {5, 27}, false},
        Release{QTLockControl::GlyphLeft, {16, 15}, false}, // where the right-hand chain would be
        Release{QTLockControl::GlyphRight, {20, 15}, true}, Release{QTLockControl::GlyphRight, {8, 15}, true},
        Release{QTLockControl::GlyphRight, {7, 15}, false},
        Release{QTLockControl::GlyphRight, {3, 15}, false}));

TEST(LockControl, PaintsTheChainOpenAndLockedOnEitherSide) {
  for (auto d : {QTLockControl::GlyphLeft, QTLockControl::GlyphRight}) {
    SCOPED_TRACE(d == QTLockControl::GlyphLeft ? "left" : "right");
    Lock lock(d, 20, 30);
    const int c = 15;
    // Lets one set of left-hand coordinates serve both directions: for the right-hand glyph 5
    // becomes 14 and 17 becomes 2.
    auto X = [&](int x) { return d == QTLockControl::GlyphLeft ? x : 20 - 1 - x; };
    const QRgb bg = lock.Background();

    QImage open = lock.Picture();
    EXPECT_EQ(open.pixel(X(5), c - 5), bg) << "hole of the upper link";
    EXPECT_EQ(open.pixel(X(5), c + 6), bg) << "hole of the lower link";
    EXPECT_NE(open.pixel(X(5), c), kFill) << "no bar between the links";
    // The arms run from the chain's side to the far edge; the far corner of the widget is theirs.
    EXPECT_NE(open.pixel(X(17), 0), bg);
    EXPECT_NE(open.pixel(X(17), 29), bg);
    EXPECT_EQ(open.pixel(X(2), 0), bg) << "the arms start at the stem";
    EXPECT_EQ(open.pixel(X(17), 1), bg);
    EXPECT_EQ(open.pixel(X(17), c), bg);
    // The stems, from the arms to the gap around the chain.
    EXPECT_NE(open.pixel(X(5), 2), bg);
    EXPECT_NE(open.pixel(X(5), 28), bg);

    // Assigning the state shows at the next paint.
    lock.control.locked = true;
    QImage locked = lock.Picture();
    EXPECT_EQ(locked.pixel(X(5), c), kFill) << "the bar joins the links";
    EXPECT_EQ(locked.pixel(X(5), c - 1), kFill);
  }
}

TEST(LockControl, DisabledPaintsTheLighterPair) {
  Lock lock(QTLockControl::GlyphLeft, 20, 30);
  // Pixel (5, 15) lies on the bar, which is painted only when locked.
  lock.control.locked = true;
  lock.control.setEnabled(false);
  const QImage picture = lock.Picture();
  EXPECT_EQ(picture.pixel(5, 15), kDisabledFill);
  // The outline is lighter too: the stem's pixels stay lighter than the enabled ones.
  lock.control.setEnabled(true);
  const QImage enabled = lock.Picture();
  EXPECT_GT(qGray(picture.pixel(5, 2)), qGray(enabled.pixel(5, 2)));
}

} // namespace
