// Raster art: its record and matrix, and slices of pixels copied to and from a tile in a host
// memory block (the rules are in edgehost/raster.h and platform/README.md).
#include "../src/HostImpl.h"
#include "DocumentSuites.h"
#include "edgehost/raster.h"
#include "suites/RasterSuite.h"

namespace edgehost {
namespace {

// The raster art behind a handle, with the answer for a null, stale or non-raster one.
Art* RasterOf(AIArtHandle handle, const void* answer, AIErr& error) {
  Art* art = ArtOf(handle);
  // The caller's own pointer goes in as the answer and is judged together with the handle; the
  // callers then dereference it with no null test of their own, so they must return on any error
  // first.
  error = CheckHandle(handle, art, answer);
  // The type is read only once the check has passed, because art can be null when the handle leads
  // to no art.
  if (!error && art->type() != ArtType::Raster) error = kBadParameterErr;
  return error ? nullptr : art;
}

// The six values are handed over by position, so this order has to stay in step with the members
// of PixelSlice.
PixelSlice FromHostSlice(const AISlice& s) {
  return {s.top, s.left, s.bottom, s.right, s.front, s.back};
}

// The tile as the model copies it; its memory must be a live host block, whose size the host knows.
AIErr FromHostTile(const AITile& in, PixelTile& out) {
  std::optional<std::size_t> size = HostBlockSize(in.data);
  if (!size) return kBadParameterErr;
  // Only the address is taken, not the pixels: whatever the model writes through out lands
  // directly in the caller's block.
  out.data = static_cast<std::uint8_t*>(in.data);
  out.size = *size;
  out.bounds = FromHostSlice(in.bounds);
  out.rowBytes = in.rowBytes;
  out.colBytes = in.colBytes;
  out.planeBytes = in.planeBytes;
  // All kMaxChannels entries are copied, whatever number of channels the raster itself uses.
  for (int i = 0; i < kMaxChannels; ++i) out.interleave[std::size_t(i)] = in.channelInterleave[i];
  return kNoErr;
}

AIErr GetRasterInfo(AIArtHandle raster, AIRasterRecord* info) {
  EDGEHOST_ENTER(kAIRasterSuite, 0);
  AIErr error;
  Art* art = RasterOf(raster, info, error);
  if (error) return error;
  const RasterRecord& r = art->raster;
  info->flags = static_cast<uint16_t>(r.flags);
  info->bounds = {static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                  static_cast<int16_t>(r.right)};
  info->byteWidth = r.byteWidth;
  info->colorSpace = static_cast<int16_t>(r.colorSpace);
  info->bitsPerPixel = static_cast<int16_t>(r.bitsPerPixel);
  // The model's extra field holds what the suite calls originalColorSpace. SetRasterInfo makes the
  // same pairing in the other direction, so the two must change together.
  info->originalColorSpace = static_cast<int16_t>(r.extra);
  return kNoErr;
}

AIErr SetRasterInfo(AIArtHandle raster, const AIRasterRecord* info) {
  EDGEHOST_ENTER(kAIRasterSuite, 1);
  AIErr error;
  Art* art = RasterOf(raster, info, error);
  if (error) return error;
  // The record is built afresh from info and not merged with the art's present one. A caller that
  // wants to change one field reads the record with GetRasterInfo, edits it and passes it back
  // whole.
  RasterRecord r;
  r.flags = info->flags;
  r.top = info->bounds.top;
  r.left = info->bounds.left;
  r.bottom = info->bounds.bottom;
  r.right = info->bounds.right;
  r.byteWidth = info->byteWidth;
  r.colorSpace = info->colorSpace;
  r.bitsPerPixel = info->bitsPerPixel;
  r.extra = info->originalColorSpace;
  return Guarded([&] {
    applyRasterRecord(*art, r);
    return kNoErr;
  });
}

AIErr GetRasterMatrix(AIArtHandle raster, AIRealMatrix* matrix) {
  EDGEHOST_ENTER(kAIRasterSuite, 4);
  AIErr error;
  Art* art = RasterOf(raster, matrix, error);
  if (error) return error;
  const Matrix& m = art->rasterMatrix;
  *matrix = {static_cast<AIReal>(m.a), static_cast<AIReal>(m.b),  static_cast<AIReal>(m.c),
             static_cast<AIReal>(m.d), static_cast<AIReal>(m.tx), static_cast<AIReal>(m.ty)};
  return kNoErr;
}

AIErr SetRasterMatrix(AIArtHandle raster, const AIRealMatrix* matrix) {
  EDGEHOST_ENTER(kAIRasterSuite, 5);
  AIErr error;
  Art* art = RasterOf(raster, matrix, error);
  if (error) return error;
  const AIRealMatrix& m = *matrix;
  // All six numbers are tested before the assignment, so one that is refused leaves the old matrix
  // whole.
  for (AIReal v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
    if (!Finite(v)) return kBadParameterErr;
  art->rasterMatrix = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  return kNoErr;
}

// Raster 8 and 9: one slice of the raster copied to (reading) or from the tile.
AIErr CopySlice(AIArtHandle raster, const AISlice* artSlice, const AITile* tile, const AISlice* workSlice,
                bool reading) {
  AIErr error;
  // The tile stands in as the answer pointer here, which is why only the two slices need a null
  // test below.
  Art* art = RasterOf(raster, tile, error);
  if (error) return error;
  if (!artSlice || !workSlice) return kBadParameterErr;
  PixelTile memory;
  if (AIErr e = FromHostTile(*tile, memory)) return e;
  return Guarded([&] {
    // The art slice picks the part of the raster and the work slice the part of the tile in both
    // directions; reading changes only which side is written.
    if (reading)
      readRasterSlice(*art, FromHostSlice(*artSlice), memory, FromHostSlice(*workSlice));
    else
      writeRasterSlice(*art, FromHostSlice(*artSlice), memory, FromHostSlice(*workSlice));
    return kNoErr;
  });
}

AIErr GetRasterTile(AIArtHandle raster, const AISlice* artSlice, AITile* tile, const AISlice* workSlice) {
  // The tile calls enter under their own numbers, 8 here and 9 for SetRasterTile, so the entry
  // stays in these wrappers and out of the shared CopySlice.
  EDGEHOST_ENTER(kAIRasterSuite, 8);
  return CopySlice(raster, artSlice, tile, workSlice, true);
}

AIErr SetRasterTile(AIArtHandle raster, const AISlice* artSlice, const AITile* tile,
                    const AISlice* workSlice) {
  EDGEHOST_ENTER(kAIRasterSuite, 9);
  return CopySlice(raster, artSlice, tile, workSlice, false);
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIRasterSuite, kAIRasterSuite) {
  using namespace edgehost;
  suite.GetRasterInfo = GetRasterInfo;
  suite.SetRasterInfo = SetRasterInfo;
  suite.GetRasterMatrix = GetRasterMatrix;
  suite.SetRasterMatrix = SetRasterMatrix;
  suite.GetRasterTile = GetRasterTile;
  suite.SetRasterTile = SetRasterTile;
}
