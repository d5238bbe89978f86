#pragma once

#include "sdk/Suite.h"

#define kAIUnicodeStringSuite "AI Unicode String Suite"
#define kAIUnicodeStringSuiteVersion 1006

// Host strings. A null handle is the empty string everywhere it is read.
struct AIUnicodeStringSuite {
  // 0: a new string from bytes in an encoding (0 and 1 are both UTF-8 here).
  AIErr (*NewString)(const char* bytes, int32_t byteCount, AICharacterEncoding encoding,
                     AIUnicodeStringHandle* string);
  AIErr (*DisposeString)(AIUnicodeStringHandle string);                           // 1
  AIErr (*CopyString)(AIUnicodeStringHandle string, AIUnicodeStringHandle* copy); // 2
  // 3: the text in an encoding: copies at most size bytes (no terminating zero) and tells the
  // full length in bytes; buffer may be null to ask for the length only.
  AIErr (*GetBytes)(AIUnicodeStringHandle string, AICharacterEncoding encoding, char* buffer, int32_t size,
                    int32_t* length);
  // 4: the length in UTF-16 code units, as a Unicode string counts its characters.
  AIErr (*GetLength)(AIUnicodeStringHandle string, int32_t* length);
  // 5: -1, 0 or 1 as a sorts before, equal to or after b.
  AIErr (*Compare)(AIUnicodeStringHandle a, AIUnicodeStringHandle b, int32_t* result);
  // 6: replaces the text.
  AIErr (*SetBytes)(AIUnicodeStringHandle string, const char* bytes, int32_t byteCount,
                    AICharacterEncoding encoding);
  // 7: appends b to a.
  AIErr (*Append)(AIUnicodeStringHandle a, AIUnicodeStringHandle b);
};
EDGE_PIN(AIUnicodeStringSuite, NewString, 0);
EDGE_PIN(AIUnicodeStringSuite, DisposeString, 1);
EDGE_PIN(AIUnicodeStringSuite, CopyString, 2);
EDGE_PIN(AIUnicodeStringSuite, GetBytes, 3);
EDGE_PIN(AIUnicodeStringSuite, GetLength, 4);
EDGE_PIN(AIUnicodeStringSuite, Compare, 5);
EDGE_PIN(AIUnicodeStringSuite, SetBytes, 6);
EDGE_PIN(AIUnicodeStringSuite, Append, 7);
EDGE_SUITE_SIZE(AIUnicodeStringSuite);
