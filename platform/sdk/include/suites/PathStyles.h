// Path segments and path styles.
#pragma once

#include "suites/Colors.h"

// An anchor with its two handles; corner set means the handles need not be collinear.
struct AIPathSegment {
  AIRealPoint p;
  AIRealPoint in;
  AIRealPoint out;
  AIBoolean corner;
};

constexpr int kMaxDashComponents = 6;

struct AIDashStyle {
  int16_t length; // count of dash lengths in use; 0 is a solid line
  AIReal offset;
  AIReal array[kMaxDashComponents];
};

typedef int32_t AILineCap;
typedef int32_t AILineJoin;

struct AIStrokeStyle {
  AIColor color;
  AIBoolean overprint;
  AIReal width;
  AIDashStyle dash;
  AILineCap cap;
  AILineJoin join;
  AIReal miterLimit;
};

struct AIFillStyle {
  AIColor color;
  AIBoolean overprint;
};

struct AIPathStyle {
  AIBoolean fillPaint;
  AIBoolean strokePaint;
  AIFillStyle fill;
  AIStrokeStyle stroke;
  AIBoolean clip;
  AIBoolean lockClip;
  AIBoolean evenodd;
  AIReal resolution;
};
