// Basic values of the plug-in interface: error codes, reals, geometry records and opaque handles.
// Shared by the plug-in and the stand-in host; nothing here needs either side's code.
#pragma once

#include <cstddef>
#include <cstdint>

// Four-character codes are read as big-endian 32-bit numbers ('CANT' == 0x43414E54).
#define EDGE_FOURCC(a, b, c, d) \
  ((int32_t)(((uint32_t)(a) << 24) | ((uint32_t)(b) << 16) | ((uint32_t)(c) << 8) | (uint32_t)(d)))

typedef int32_t ASErr;
typedef ASErr AIErr;
typedef ASErr SPErr;

enum : int32_t {
  kNoErr = 0,
  kUnhandledMsgErr = EDGE_FOURCC('!', 'M', 'S', 'G'),   // the handler did not take the message
  kCantHappenErr = EDGE_FOURCC('C', 'A', 'N', 'T'),     // generic failure
  kBadParameterErr = EDGE_FOURCC('P', 'A', 'R', 'M'),   // a rejected parameter (a null handle, too)
  kUnexpectedCallErr = EDGE_FOURCC('T', 'R', 'A', 'P'), // a suite position nobody is meant to call
  kStaleHandleErr = EDGE_FOURCC('S', 'T', 'A', 'L'),    // a handle of a disposed or unknown object
  kSuiteNotFoundErr = EDGE_FOURCC('N', 'O', 'S', 'U'),  // the host refuses or lacks the suite
  kOutOfMemoryErr = EDGE_FOURCC('!', 'M', 'E', 'M'),
  kNoSuchKeyErr = EDGE_FOURCC('N', 'K', 'E', 'Y'), // an action value block lacks the key
  kCanceledErr = EDGE_FOURCC('S', 'T', 'O', 'P')   // a progress procedure stopped the work
};

// The host's real: single precision.
typedef float AIReal;
typedef float ASReal;
typedef double AIDouble;

// One byte, as the host stores its flags.
typedef unsigned char ASBoolean;
typedef ASBoolean AIBoolean;

typedef struct _t_ASRealPoint {
  AIReal h;
  AIReal v;
} AIRealPoint;

// Edges in the host's order; y grows upward, so top > bottom for a normal rectangle.
typedef struct _t_ASRealRect {
  AIReal left;
  AIReal top;
  AIReal right;
  AIReal bottom;
} AIRealRect;

// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
typedef struct _t_ASRealMatrix {
  AIReal a, b, c, d, tx, ty;
} AIRealMatrix;

// Opaque handles. The host hands out ids, never addresses: a stale one is answered with an error.
#define EDGE_HANDLE(Name) typedef struct _t_##Name##Opaque* Name
EDGE_HANDLE(SPPluginRef);
EDGE_HANDLE(AIMenuItemHandle);
EDGE_HANDLE(AIMenuGroup);
EDGE_HANDLE(AINotifierHandle);
EDGE_HANDLE(AITimerHandle);
EDGE_HANDLE(AIDocumentHandle);
EDGE_HANDLE(AICustomColorHandle);
EDGE_HANDLE(AIUnicodeStringHandle);
EDGE_HANDLE(AIFilePathHandle);
EDGE_HANDLE(AINumberFormatHandle);
EDGE_HANDLE(AIArtSet);
EDGE_HANDLE(AIArtStyleHandle);
EDGE_HANDLE(AIStyleParser);
EDGE_HANDLE(AIMaskRef);
EDGE_HANDLE(AIPatternHandle);
EDGE_HANDLE(AIGradientHandle);
#undef EDGE_HANDLE

typedef struct _t_AILayerOpaque* AILayerHandle;
typedef struct ArtObject* AIArtHandle;
typedef struct ActionParamType ActionParamType;
typedef struct ActionParamValue ActionParamValue;
typedef ActionParamType* AIActionParamTypeRef;
typedef ActionParamValue* AIActionParamValueRef;

// 64-bit id of a locale; these two values mean "no locale".
typedef uint64_t AILocaleID;
constexpr AILocaleID kAINoLocaleID = 0x00000000FFFFFFFFull;
constexpr AILocaleID kAIInvalidLocaleID = 0xFFFFFFFFFFFFFFFFull;

// Text encodings of the host. This host reads and writes both as UTF-8.
typedef int32_t AICharacterEncoding;
enum : int32_t { kAIPlatformCharacterEncoding = 0, kAIUTF8CharacterEncoding = 1 };

// Placement of new or moved art and layers relative to a reference object.
typedef int16_t AIPaintOrder;
enum : int16_t {
  kPlaceDefault = 0,
  kPlaceAbove = 1,          // just above the reference
  kPlaceBelow = 2,          // just below the reference
  kPlaceInsideOnTop = 3,    // inside the reference container, above its contents
  kPlaceInsideOnBottom = 4, // inside the reference container, below its contents
  kPlaceAboveAll = 5        // above everything (no reference)
};

// Art types.
typedef int16_t AIArtType;
enum : int16_t {
  kUnknownArt = 0,
  kGroupArt = 1,
  kPathArt = 2,
  kCompoundPathArt = 3,
  kTextArt = 4,
  kPlacedArt = 5,
  kMysteryPathArt = 6,
  kRasterArt = 9
};

// Characters of a file system path: the host's platform file reference.
// (The host this interface started on used a 70-byte record; ours carries a UTF-8 path.)
constexpr std::size_t kPlatformFileReferencePathSize = 4096;
struct SPPlatformFileReference {
  char path[kPlatformFileReferencePathSize]; // zero-terminated UTF-8
};
