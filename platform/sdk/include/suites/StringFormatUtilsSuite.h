#pragma once

#include "sdk/Suite.h"

namespace ai {
class UnicodeString;
}

#define kAIStringFormatUtilsSuite "AI String Format Utils Suite"
#define kAIStringFormatUtilsSuiteVersion 1001

// The application's locale and numbers in its number format.
struct AIStringFormatUtilsSuite {
  // 0: the id of the application's locale (kAINoLocaleID when it has none).
  AIErr (*GetApplicationLocaleID)(AILocaleID* id);
  // 1: the name of a locale, e.g. "en_US", copied with a terminating zero into buffer.
  AIErr (*GetLocaleName)(AILocaleID id, char* buffer, int32_t size);
  // 2, 3: a number format for a locale, and its disposal.
  AIErr (*NewNumberFormat)(AILocaleID id, AINumberFormatHandle* format);
  AIErr (*DisposeNumberFormat)(AINumberFormatHandle format);
  SuiteTrap gap4[4];
  // 8: a number as text with `precision` decimals; digitGrouping 0 writes no group separators.
  AIErr (*NumberToString)(AINumberFormatHandle format, double value, int32_t precision,
                          ASBoolean digitGrouping, ai::UnicodeString& out);
  SuiteTrap gap9[2];
  // 11: reads a number; kBadParameterErr when the text is no number (*value is then untouched).
  AIErr (*StringToNumber)(AINumberFormatHandle format, const ai::UnicodeString& text, double* value);
};
EDGE_PIN(AIStringFormatUtilsSuite, GetApplicationLocaleID, 0);
EDGE_PIN(AIStringFormatUtilsSuite, GetLocaleName, 1);
EDGE_PIN(AIStringFormatUtilsSuite, NewNumberFormat, 2);
EDGE_PIN(AIStringFormatUtilsSuite, DisposeNumberFormat, 3);
EDGE_PIN(AIStringFormatUtilsSuite, NumberToString, 8);
EDGE_PIN(AIStringFormatUtilsSuite, StringToNumber, 11);
EDGE_SUITE_SIZE(AIStringFormatUtilsSuite);
