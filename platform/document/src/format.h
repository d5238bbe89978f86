// What the document file's reader and writer share.
#pragma once

#include <cstddef>

namespace edgehost {
namespace document_format {

const char* const kRootName = "edgehost-document";
// Larger files are refused before they are read.
constexpr std::size_t kMostFileBytes = 512u * 1024 * 1024;
const int kFormatVersion = 1;

// The base64 alphabet of a raster's pixels.
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace document_format
} // namespace edgehost
