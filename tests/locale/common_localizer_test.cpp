// The shared table is process-wide and loaded once, so this file holds a single test in a
// program of its own.

#include <gtest/gtest.h>

#include "Localization.h"

using telvar::locale::CommonLocalizer;
using telvar::locale::Locale;
using telvar::locale::Localization;

TEST(CommonLocalizer, LoadedOnceWithTheFolderAndLocaleOfItsFirstUse) {
  Localization::SetBasePath(EDGELOFT_LOCALE_FIXTURES "/");
  EXPECT_EQ(CommonLocalizer::GetString("unit_cm"), "centimetres");

  // Neither a later locale nor a later folder reaches the shared table.
  Localization::SetLocale(Locale("de"));
  Localization::SetBasePath(EDGELOFT_RESOURCES "/");
  EXPECT_EQ(CommonLocalizer::GetString("unit_cm"), "centimetres");
  EXPECT_EQ(CommonLocalizer::GetString("unit_mm"), "[key=unit_mm]");

  // A table of the same file made now follows the new settings.
  Localization fresh;
  ASSERT_TRUE(fresh.LoadFile("commonstrings.xml"));
  EXPECT_EQ(fresh.GetString("unit_cm"), "Zentimeter");
}
