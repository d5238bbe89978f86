// Shared by the suite files that work on the host's document.
#pragma once

#include <cmath>
#include <new>

#include "edgehost/HostDocument.h"
#include "edgehost/SuiteImpl.h"
#include "suites/Colors.h"
#include "suites/PathStyles.h"

namespace edgehost {

// From DocumentState.cpp.
const CustomColor* CustomColorOf(AICustomColorHandle color);
ProgressRecord& MutableProgress();
bool CancelRequested();
// Disposes the handles of objects that left the document, so they answer as stale: of every
// object, or only of the objects with these ids (cheaper when a change touched few).
void ForgetDeadHandles();
void ForgetDeadHandles(const std::vector<ObjectId>& ids);
// The ids a removal or replacement of art can end: those of everything under it, its opacity
// mask's included, and for a mask group the id of the art it masks (whose mask handle goes).
std::vector<ObjectId> IdsUnder(const Art& art);

// Runs a change of the document and turns what the model refuses into the host's codes.
template <class F>
AIErr Guarded(F&& change) {
  try {
    return change();
  } catch (const DocumentError&) {
    return kBadParameterErr;
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryErr;
  } catch (...) {
    return kCantHappenErr;
  }
}

// What a call answers for the object `found` behind `handle`: a null handle is a bad parameter, a
// handle whose object has left the document is stale.
inline AIErr CheckHandle(const void* handle, const void* found) {
  if (found) return kNoErr;
  return handle ? kStaleHandleErr : kBadParameterErr;
}

// The same for a call that answers through `answer`: no place for the answer is a bad parameter.
inline AIErr CheckHandle(const void* handle, const void* found, const void* answer) {
  return answer ? CheckHandle(handle, found) : kBadParameterErr;
}

// The reference object of a placement; optional for the placement that takes none.
inline AIErr PlacementReference(AIArtHandle handle, AIPaintOrder paintOrder, Art*& out) {
  out = nullptr;
  if (!handle) return paintOrder == kPlaceAboveAll ? kNoErr : kBadParameterErr;
  out = ArtOf(handle);
  return out ? kNoErr : kStaleHandleErr;
}

inline bool Finite(double v) {
  return std::isfinite(v);
}

inline Rect FromHostRect(const AIRealRect& r) {
  return {r.left, r.bottom, r.right, r.top};
}

inline AIRealRect ToHostRect(const Rect& r) {
  AIRealRect out;
  out.left = static_cast<AIReal>(r.left);
  out.top = static_cast<AIReal>(r.top);
  out.right = static_cast<AIReal>(r.right);
  out.bottom = static_cast<AIReal>(r.bottom);
  return out;
}

inline Point FromHostPoint(const AIRealPoint& p) {
  return {p.h, p.v};
}

inline AIRealPoint ToHostPoint(const Point& p) {
  AIRealPoint out;
  out.h = static_cast<AIReal>(p.x);
  out.v = static_cast<AIReal>(p.y);
  return out;
}

// A host colour record as a model colour; a custom colour's handle must name a colour of the
// document. Patterns and gradients do not exist in this host.
inline AIErr FromHostColor(const AIColor& in, Color& out) {
  switch (in.kind) {
    case kGrayColor:
      out = Color::gray(in.c.g.gray);
      break;
    case kThreeColor:
      out = Color::rgb(in.c.rgb.red, in.c.rgb.green, in.c.rgb.blue);
      break;
    case kFourColor:
      out = Color::cmyk(in.c.f.cyan, in.c.f.magenta, in.c.f.yellow, in.c.f.black);
      break;
    case kCustomColor: {
      const CustomColor* custom = CustomColorOf(in.c.c.color);
      if (AIErr e = CheckHandle(in.c.c.color, custom)) return e;
      out = Color::custom(custom->name, in.c.c.tint);
      break;
    }
    case kNoneColor:
      out = Color::none();
      break;
    default:
      return kBadParameterErr;
  }
  for (int i = 0; i < out.componentCount(); ++i)
    if (!Finite(out.v[i])) return kBadParameterErr;
  return kNoErr;
}

inline AIColor ToHostColor(const Color& in) {
  AIColor out{};
  switch (in.kind) {
    case ColorKind::None:
      out.kind = kNoneColor;
      break;
    case ColorKind::Gray:
      out.kind = kGrayColor;
      out.c.g.gray = static_cast<AIReal>(in.v[0]);
      break;
    case ColorKind::RGB:
      out.kind = kThreeColor;
      out.c.rgb = {static_cast<AIReal>(in.v[0]), static_cast<AIReal>(in.v[1]), static_cast<AIReal>(in.v[2])};
      break;
    case ColorKind::CMYK:
      out.kind = kFourColor;
      out.c.f = {static_cast<AIReal>(in.v[0]), static_cast<AIReal>(in.v[1]), static_cast<AIReal>(in.v[2]),
                 static_cast<AIReal>(in.v[3])};
      break;
    case ColorKind::Custom:
      out.kind = kCustomColor;
      out.c.c.color = CustomColorHandle(in.name);
      out.c.c.tint = static_cast<AIReal>(in.v[0]);
      break;
  }
  return out;
}

} // namespace edgehost
