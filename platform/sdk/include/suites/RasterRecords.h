// Raster records: a raster's record, a slice of pixels and channels, a tile of pixels in memory,
// and the settings of a rasterization. Read by name; the layout is this host's own.
#pragma once

#include "suites/Colors.h"

// Bounds in pixels: top and left 0, bottom its rows, right its columns.
struct AIRasterBounds {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Colour spaces of a raster: 0 gray, 1 RGB, 2 CMYK (an alpha channel comes last when the bits per
// pixel give one more channel than the space has).
enum : int16_t { kGrayColorSpace = 0, kRGBColorSpace = 1, kCMYKColorSpace = 2 };

struct AIRasterRecord {
  uint16_t flags;
  AIRasterBounds bounds;
  int32_t byteWidth; // bytes of one pixel row
  int16_t colorSpace;
  int16_t bitsPerPixel;
  int16_t originalColorSpace; // the last 16-bit field: kept as the host gives it
};

// A box of pixels and a range of channels: bottom, right and back are one past the last.
struct AISlice {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
  int32_t front;
  int32_t back;
};

constexpr int kMaxChannels = 32;

// Pixels in memory.
struct AITile {
  void* data;     // a host memory block
  AISlice bounds; // where the tile lies, in the raster's pixels
  int32_t rowBytes;
  int32_t colBytes;
  int32_t planeBytes; // 0: channels interleaved
  int16_t channelInterleave[kMaxChannels];
};

// Raster types with an alpha channel.
enum : int32_t { kRasterizeAGrayscale = 6, kRasterizeARGB = 4, kRasterizeACMYK = 5 };

struct AIRasterizeSettings {
  int32_t type;
  AIReal resolution; // pixels per inch
  int16_t antialiasing;
  int32_t options;
  AIColorConvertOptions ccoptions;
  AIBoolean preserveSpotColors;
};

// Called during a rasterization with how far it has come; answers 1 to go on, 0 to stop.
typedef ASBoolean (*AIRasterizeProgressProc)(long current, long total);

// Options of the transparency flattener.
struct AIFlatteningOptions {
  int32_t flags;
  int16_t balance; // 0 all raster .. 100 all vector
  AIReal rasterResolution;
  AIReal meshResolution;
};
