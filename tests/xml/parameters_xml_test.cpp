/*
 * Pins down how bleed and grommet records become XML text and how such text is read back. The
 * writer tests look for exact strings, the round-trip tests write a record, read it and compare
 * the fields, and the reader tests feed in hand-written fragments to fix the value that odd input
 * gives. Texts go to the record readers through two helpers that capture stderr, because a failed
 * parse prints a message there. The tests that change the locale or libxml2's output settings set
 * them back before they compare the written text.
 */
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include "TELVAR_FinishingParameters.h"
#include "xmlutils.h"

using telvar_fl::BleedParameters;
using telvar_fl::Color;
using telvar_fl::GrommetMarkParameters;

namespace {

// The complete stderr output of a failed parse, including the quote before the newline. Tests
// compare it whole, so an additional message from libxml2 would fail them.
const char kParseError[] = "Error: unable to parse xmlStr\"\n";

// Uses EXPECT rather than ASSERT, so one run reports all differing fields. Doubles are compared
// exactly, so callers must choose lengths that fit the eight significant digits the writer keeps.
void ExpectSameBleed(const BleedParameters& a, const BleedParameters& b) {
  EXPECT_EQ(a.AddTopBleed, b.AddTopBleed);
  EXPECT_EQ(a.AddBottomBleed, b.AddBottomBleed);
  EXPECT_EQ(a.AddLeftBleed, b.AddLeftBleed);
  EXPECT_EQ(a.AddRightBleed, b.AddRightBleed);
  EXPECT_EQ(a.LeftOffset, b.LeftOffset);
  EXPECT_EQ(a.BottomOffset, b.BottomOffset);
  EXPECT_EQ(a.RightOffset, b.RightOffset);
  EXPECT_EQ(a.TopOffset, b.TopOffset);
  EXPECT_EQ(a.FillStyle, b.FillStyle);
  EXPECT_EQ(a.FillColor.components, b.FillColor.components);
  EXPECT_EQ(a.FillColor.space, b.FillColor.space);
  EXPECT_EQ(a.FillColor.name, b.FillColor.name);
  EXPECT_EQ(a.AddFoldMarks, b.AddFoldMarks);
  EXPECT_EQ(a.AddTrimMarks, b.AddTrimMarks);
  EXPECT_EQ(a.AddCornerMarks, b.AddCornerMarks);
  EXPECT_EQ(a.Locked, b.Locked);
  EXPECT_EQ(a.Rasterize, b.Rasterize);
}

// Spacing is compared exactly, so two placements that both hold NaN count as different.
void ExpectSamePlacement(const GrommetMarkParameters::GrommetPlacement& a,
                         const GrommetMarkParameters::GrommetPlacement& b) {
  EXPECT_EQ(a.add, b.add);
  EXPECT_EQ(a.style, b.style);
  EXPECT_EQ(a.spacing, b.spacing);
  EXPECT_EQ(a.number, b.number);
}

// The insets are compared here and not with the placements, because they are fields of the record
// and not of a side.
void ExpectSameGrommets(const GrommetMarkParameters& a, const GrommetMarkParameters& b) {
  EXPECT_EQ(a.Size, b.Size);
  EXPECT_EQ(a.Color.components, b.Color.components);
  EXPECT_EQ(a.Color.space, b.Color.space);
  EXPECT_EQ(a.Color.name, b.Color.name);
  EXPECT_EQ(a.TopInset, b.TopInset);
  EXPECT_EQ(a.BottomInset, b.BottomInset);
  EXPECT_EQ(a.LeftInset, b.LeftInset);
  EXPECT_EQ(a.RightInset, b.RightInset);
  EXPECT_EQ(a.LeftRightLocked, b.LeftRightLocked);
  EXPECT_EQ(a.TopBottomLocked, b.TopBottomLocked);
  ExpectSamePlacement(a.Top, b.Top);
  ExpectSamePlacement(a.Bottom, b.Bottom);
  ExpectSamePlacement(a.Left, b.Left);
  ExpectSamePlacement(a.Right, b.Right);
  EXPECT_EQ(a.Reverse, b.Reverse);
}

// The four offsets differ from one another, so a reader or writer that swaps two sides is noticed.
// Rasterize stays false because a true value does not come back with a COLORED fill.
BleedParameters SampleBleed() {
  BleedParameters b;
  b.AddTopBleed = false;
  b.AddBottomBleed = true;
  b.AddLeftBleed = false;
  b.AddRightBleed = true;
  b.LeftOffset = 9;
  b.BottomOffset = 0.5;
  b.RightOffset = 18.25;
  b.TopOffset = 36;
  b.FillStyle = BleedParameters::COLORED;
  b.FillColor = Color(Color::CMYK, {0.25, 0.5, 0.75, 0.1});
  b.AddFoldMarks = false;
  b.AddTrimMarks = true;
  b.AddCornerMarks = true;
  b.Locked = false;
  b.Rasterize = false;
  return b;
}

GrommetMarkParameters SampleGrommets() {
  GrommetMarkParameters g;
  g.Size = 14.5;
  // The name holds an ampersand, angle brackets and quotes, so the writer has to escape it and the
  // reader has to undo that.
  g.Color = Color(Color::CUSTOM, {0.4}, "Spot <Red> & \"Co\"");
  g.TopInset = 10;
  g.BottomInset = 12.5;
  g.LeftInset = 7;
  g.RightInset = 0;
  g.LeftRightLocked = false;
  g.TopBottomLocked = true;
  g.Top = {true, GrommetMarkParameters::NUMBER, 0.0, 7};
  g.Bottom = {false, GrommetMarkParameters::SPACING, 100.5, 2};
  g.Left = {true, GrommetMarkParameters::SPACING, 72, 3};
  // 4294967295 is the largest value of a 32-bit unsigned count; a conversion through a signed int
  // would spoil it.
  g.Right = {true, GrommetMarkParameters::NUMBER, 36, 4294967295u};
  g.Reverse = true;
  return g;
}

// Wraps child elements in the root that the bleed reader expects. There is no XML declaration,
// which the parser accepts.
std::string Bleed(const std::string& children) {
  return "<BleedParameters>" + children + "</BleedParameters>";
}

std::string Grommets(const std::string& children) {
  return "<GrommetParameters>" + children + "</GrommetParameters>";
}

// Reads a record while stderr is captured. If errors is given it is overwritten, with an empty
// string when nothing was printed. Google Test allows one stderr capture at a time, so this must
// not be called while another is active.
BleedParameters ReadBleedQuietly(const std::string& text, std::string* errors = nullptr) {
  testing::internal::CaptureStderr();
  BleedParameters b = BleedParameters::FromXML(text);
  std::string captured = testing::internal::GetCapturedStderr();
  if (errors != nullptr) *errors = captured;
  return b;
}

// Works like the bleed helper and shares its limit: the capture belongs to the process, so the two
// cannot be nested.
GrommetMarkParameters ReadGrommetsQuietly(const std::string& text, std::string* errors = nullptr) {
  testing::internal::CaptureStderr();
  GrommetMarkParameters g = GrommetMarkParameters::FromXML(text);
  std::string captured = testing::internal::GetCapturedStderr();
  if (errors != nullptr) *errors = captured;
  return g;
}

// ---- the writers ----

TEST(ParametersXmlWriter, DefaultBleedDocument) {
  // The literal fixes the element order, the two-space indent and the final newline. Colour
  // components are written as fractions, so the default white is 1, 1, 1 and not 255.
  EXPECT_EQ(BleedParameters::GetXML(BleedParameters()),
            "<?xml version=\"1.0\"?>\n"
            "<BleedParameters>\n"
            "  <AddTopBleed>true</AddTopBleed>\n"
            "  <AddBottomBleed>true</AddBottomBleed>\n"
            "  <AddLeftBleed>true</AddLeftBleed>\n"
            "  <AddRightBleed>true</AddRightBleed>\n"
            "  <Locked>true</Locked>\n"
            "  <Rasterize>false</Rasterize>\n"
            "  <TopOffset>0</TopOffset>\n"
            "  <BottomOffset>0</BottomOffset>\n"
            "  <LeftOffset>0</LeftOffset>\n"
            "  <RightOffset>0</RightOffset>\n"
            "  <FillStyle>MIRRORED</FillStyle>\n"
            "  <FillColor>\n"
            "    <Color r=\"1\" g=\"1\" b=\"1\" cs=\"rgb\"/>\n"
            "  </FillColor>\n"
            "  <AddFoldMarks>true</AddFoldMarks>\n"
            "  <AddTrimMarks>true</AddTrimMarks>\n"
            "  <AddCornerMarks>false</AddCornerMarks>\n"
            "</BleedParameters>\n");
}

// An inset appears as an attribute of its side and as an element of its own. On reading, the
// separate element wins when the two differ. The outer Color element is a holder, and the inner
// one carries the values.
TEST(ParametersXmlWriter, GrommetDocumentWritesEachInsetTwice) {
  EXPECT_EQ(GrommetMarkParameters::GetXML(SampleGrommets()),
            "<?xml version=\"1.0\"?>\n"
            "<GrommetParameters>\n"
            "  <LeftRightLocked>false</LeftRightLocked>\n"
            "  <TopBottomLocked>true</TopBottomLocked>\n"
            "  <Top add=\"true\" inset=\"10\" style=\"NUMBER\" spacing=\"0\" number=\"7\"/>\n"
            "  <Bottom add=\"false\" inset=\"12.5\" style=\"SPACING\" spacing=\"100.5\" "
            "number=\"2\"/>\n"
            "  <Left add=\"true\" inset=\"7\" style=\"SPACING\" spacing=\"72\" number=\"3\"/>\n"
            "  <Right add=\"true\" inset=\"0\" style=\"NUMBER\" spacing=\"36\" "
            "number=\"4294967295\"/>\n"
            "  <TopInset>10</TopInset>\n"
            "  <BottomInset>12.5</BottomInset>\n"
            "  <LeftInset>7</LeftInset>\n"
            "  <RightInset>0</RightInset>\n"
            "  <Size>14.5</Size>\n"
            "  <Color>\n"
            "    <Color name=\"Spot &lt;Red&gt; &amp; &quot;Co&quot;\" tint=\"0.4\" "
            "cs=\"custom\"/>\n"
            "  </Color>\n"
            "  <Reverse>true</Reverse>\n"
            "</GrommetParameters>\n");
}

// Colour components keep fifteen significant digits, so 0.50196078431372548 is written as
// 0.501960784313725. A space the writer does not know, here 7, gives an element with an empty cs
// attribute and no components.
TEST(ParametersXmlWriter, ColourElementPerSpaceAndFillStyleWords) {
  struct Case {
    Color color;
    std::string element;
  } cases[] = {
      {Color(Color::GRAY, {0.5}), "<Color g=\"0.5\" cs=\"g\"/>"},
      {Color(Color::RGB, {1, 0.50196078431372548, 0}),
       "<Color r=\"1\" g=\"0.501960784313725\" b=\"0\" cs=\"rgb\"/>"},
      {Color(Color::CMYK, {0, 0.1, 1e-7, 1}), "<Color c=\"0\" m=\"0.1\" y=\"1e-07\" k=\"1\" cs=\"cmyk\"/>"},
      {Color(Color::CUSTOM, {1}, "Gold"), "<Color name=\"Gold\" tint=\"1\" cs=\"custom\"/>"},
      {Color(7, {0.5}), "<Color cs=\"\"/>"},
  };
  for (const Case& c : cases) {
    BleedParameters b;
    b.FillColor = c.color;
    std::string doc = BleedParameters::GetXML(b);
    // The four leading spaces and the newline tie the match to a whole line at the right depth, so
    // an extra attribute or a different indent fails.
    EXPECT_NE(doc.find("    " + c.element + "\n"), std::string::npos) << doc;
  }
  // The numbers -1 and 4 stand for no style the writer knows and come out as COLORED. The reader
  // differs: a word it does not know becomes NONE.
  const std::pair<int, const char*> styles[] = {{BleedParameters::COLORED, "COLORED"},
                                                {BleedParameters::MIRRORED, "MIRRORED"},
                                                {BleedParameters::DUPLICATED, "DUPLICATED"},
                                                {BleedParameters::NONE, "NONE"},
                                                {-1, "COLORED"},
                                                {4, "COLORED"}};
  for (const auto& s : styles) {
    BleedParameters b;
    b.FillStyle = s.first;
    EXPECT_NE(BleedParameters::GetXML(b).find(std::string("<FillStyle>") + s.second + "</FillStyle>"),
              std::string::npos)
        << s.first;
  }
}

// Lengths are rounded to eight significant digits, not eight decimals: 113.38582677165354 becomes
// 113.38583, and 1234567890 becomes 1.2345679e+09. Very large and very small values switch to
// exponent form.
TEST(ParametersXmlWriter, LengthsKeepEightSignificantDigits) {
  BleedParameters b;
  b.LeftOffset = 113.38582677165354;
  b.TopOffset = 72;
  b.RightOffset = 1234567890.0;
  b.BottomOffset = 0.000012345678912;
  std::string doc = BleedParameters::GetXML(b);
  EXPECT_NE(doc.find("<LeftOffset>113.38583</LeftOffset>"), std::string::npos);
  EXPECT_NE(doc.find("<TopOffset>72</TopOffset>"), std::string::npos);
  EXPECT_NE(doc.find("<RightOffset>1.2345679e+09</RightOffset>"), std::string::npos);
  EXPECT_NE(doc.find("<BottomOffset>1.2345679e-05</BottomOffset>"), std::string::npos);
  // The rounded value is what comes back, so a length with more than eight digits does not survive
  // a round trip unchanged.
  EXPECT_DOUBLE_EQ(ReadBleedQuietly(doc).LeftOffset, 113.38583);
}

// The flag is true in both halves and just the fill style changes. A record that must keep
// Rasterize through a round trip therefore needs the MIRRORED style.
TEST(ParametersXmlWriter, RasterizeIsStoredOnlyForMirroredBleed) {
  BleedParameters b;
  b.Rasterize = true;
  b.FillStyle = BleedParameters::COLORED;
  EXPECT_FALSE(ReadBleedQuietly(BleedParameters::GetXML(b)).Rasterize);
  b.FillStyle = BleedParameters::MIRRORED;
  EXPECT_TRUE(ReadBleedQuietly(BleedParameters::GetXML(b)).Rasterize);
}

TEST(ParametersXmlWriter, LayoutDoesNotFollowLibxmlThreadSettings) {
  const std::string expected = BleedParameters::GetXML(BleedParameters());
  // These libxml2 settings outlive the test, so the present values are saved first and put back
  // below.
  int indent = xmlIndentTreeOutput;
  const char* indentString = xmlTreeIndentString;
  int noEmpty = xmlSaveNoEmptyTags;
  xmlIndentTreeOutput = 0;
  xmlTreeIndentString = "\t";
  // With this setting libxml2 writes an empty element as a start and an end tag, which would
  // change the Color line if the writer followed it.
  xmlSaveNoEmptyTags = 1;
  std::string written = BleedParameters::GetXML(BleedParameters());
  // The writer must also leave the caller's settings as it found them, not merely produce the
  // right layout.
  EXPECT_EQ(xmlIndentTreeOutput, 0);
  EXPECT_EQ(xmlSaveNoEmptyTags, 1);
  xmlIndentTreeOutput = indent;
  xmlTreeIndentString = indentString;
  xmlSaveNoEmptyTags = noEmpty;
  EXPECT_EQ(written, expected);
}

// ---- round trips ----

TEST(ParametersXmlRoundTrip, DefaultAndNonDefaultRecordsComeBack) {
  // The default record needs its own round trip, because its values differ from what the reader
  // gives for missing elements. A field the writer forgot would show here, for example AddTopBleed
  // coming back false instead of true.
  ExpectSameBleed(ReadBleedQuietly(BleedParameters::GetXML(BleedParameters())), BleedParameters());
  ExpectSameBleed(ReadBleedQuietly(BleedParameters::GetXML(SampleBleed())), SampleBleed());

  // Together with the unchanged sample, these copies cover the four fill styles and the gray, RGB,
  // CMYK and custom colour spaces.
  std::vector<BleedParameters> more(4, SampleBleed());
  more[0].FillStyle = BleedParameters::MIRRORED;
  more[0].Rasterize = true;
  more[0].FillColor = Color(Color::GRAY, {0.3});
  more[1].FillStyle = BleedParameters::DUPLICATED;
  more[1].FillColor = Color(Color::RGB, {0.1, 0.2, 0.3});
  more[2].FillStyle = BleedParameters::NONE;
  more[2].FillColor = Color(Color::CUSTOM, {0.75}, "Pantone 286 C");
  more[3].TopOffset = 1e-3;
  // 12345.678 has exactly eight significant digits, so it still comes back equal; one more digit
  // would be rounded away.
  more[3].LeftOffset = 12345.678;
  for (const BleedParameters& b : more) ExpectSameBleed(ReadBleedQuietly(BleedParameters::GetXML(b)), b);

  ExpectSameGrommets(ReadGrommetsQuietly(GrommetMarkParameters::GetXML(GrommetMarkParameters())),
                     GrommetMarkParameters());
  ExpectSameGrommets(ReadGrommetsQuietly(GrommetMarkParameters::GetXML(SampleGrommets())), SampleGrommets());
}

TEST(ParametersXmlRoundTrip, ColourComponentsKeepFifteenDigits) {
  const double values[] = {0.5, 1.0 / 3.0, 0.50196078431372548, 0.1, 1e-7, 0.999999};
  for (double v : values) {
    BleedParameters b;
    b.FillColor = Color(Color::GRAY, {v});
    double back = ReadBleedQuietly(BleedParameters::GetXML(b)).FillColor.components.at(0);
    // The values are all below 1, so the tolerance is 1e-14. One third is written as
    // 0.333333333333333, which is off by about 3e-16 and passes, while the eight digits used for
    // lengths would miss by about 3e-9.
    EXPECT_NEAR(back, v, 1e-14 * std::max(1.0, v)) << v;
  }
}

TEST(ParametersXmlRoundTrip, NumbersDoNotFollowTheProcessLocale) {
  // Systems spell the same locale differently, so several names are tried. One is taken if it can
  // be set and its decimal point really is a comma.
  const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR", "de_DE"};
  const char* chosen = nullptr;
  for (const char* name : commaLocales) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
      chosen = name;
      break;
    }
  }
  // Under a locale with a decimal point the checks below would prove nothing, so the test fails
  // when no comma locale is found.
  ASSERT_NE(chosen, nullptr) << "no locale with a decimal comma; scripts/deps.sh installs them";

  BleedParameters b = SampleBleed();
  b.FillColor = Color(Color::RGB, {0.5, 1.0 / 3.0, 0.25});
  b.BottomOffset = 0.5;
  GrommetMarkParameters g = SampleGrommets();
  g.Color = Color(Color::CMYK, {0.5, 0.05, 1e-7, 0.125});
  std::string bleedXml = BleedParameters::GetXML(b);
  std::string grommetXml = GrommetMarkParameters::GetXML(g);
  BleedParameters bleedBack = ReadBleedQuietly(bleedXml);
  GrommetMarkParameters grommetBack = ReadGrommetsQuietly(grommetXml);
  // Copied into a string before the locale changes, because a later setlocale or localeconv call
  // may overwrite what localeconv returned.
  std::string stillComma = std::localeconv()->decimal_point;
  // Writing and reading both had to happen before this line. The locale goes back ahead of the
  // checks so that the same records can be written again with a decimal point in force.
  std::setlocale(LC_ALL, "C");

  EXPECT_EQ(stillComma, ",") << "the writers must not change the process locale";
  EXPECT_NE(bleedXml.find("<Color r=\"0.5\" g=\"0.333333333333333\" b=\"0.25\" cs=\"rgb\"/>"),
            std::string::npos)
      << bleedXml;
  EXPECT_NE(bleedXml.find("<BottomOffset>0.5</BottomOffset>"), std::string::npos);
  EXPECT_NE(grommetXml.find("<Color c=\"0.5\" m=\"0.05\" y=\"1e-07\" k=\"0.125\" cs=\"cmyk\"/>"),
            std::string::npos)
      << grommetXml;
  // The left text was written under the comma locale and the right one is written now under the C
  // locale; they must match byte for byte.
  EXPECT_EQ(bleedXml, BleedParameters::GetXML(b));
  EXPECT_EQ(grommetXml, GrommetMarkParameters::GetXML(g));
  // A reader built on strtod would stop at the point in 0.5 under a comma locale and give 0.
  EXPECT_EQ(bleedBack.FillColor.components[0], 0.5);
  EXPECT_EQ(bleedBack.BottomOffset, 0.5);
  EXPECT_EQ(grommetBack.Color.components[0], 0.5);
  EXPECT_EQ(grommetBack.Size, 14.5);
}

// ---- the forgiving readers ----

TEST(ParametersXmlReader, EmptyBleedRootIsNotTheDefaultRecord) {
  // A foreign root is no error, but its children are not read: AddTopBleed stays false although
  // the text says true. Text that does not parse gives the constructor's defaults instead, where
  // AddTopBleed is true.
  for (const std::string& text : {Bleed(""), std::string("<OtherRoot><AddTopBleed>true"
                                                         "</AddTopBleed></OtherRoot>")}) {
    std::string errors;
    BleedParameters b = ReadBleedQuietly(text, &errors);
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(b.AddTopBleed || b.AddBottomBleed || b.AddLeftBleed || b.AddRightBleed);
    EXPECT_EQ(b.LeftOffset + b.BottomOffset + b.RightOffset + b.TopOffset, 0.0);
    EXPECT_EQ(b.FillStyle, BleedParameters::COLORED);
    EXPECT_EQ(b.FillColor.space, Color::RGB);
    EXPECT_EQ(b.FillColor.components, std::vector<double>({0, 0, 0}));
    EXPECT_FALSE(b.AddFoldMarks || b.AddTrimMarks || b.AddCornerMarks);
    EXPECT_FALSE(b.Locked || b.Rasterize);
  }
}

// The match is exact, so a capital letter, the digit 1 or a leading blank gives false. Text on
// both sides of a nested element is joined, so tr and ue read as true. Of two Locked elements the
// first counts.
TEST(ParametersXmlReader, BooleansAreTrueOnlyForTheExactWord) {
  const std::pair<const char*, bool> cases[] = {
      {"<Locked>true</Locked>", true},
      {"<Locked>True</Locked>", false},
      {"<Locked>1</Locked>", false},
      {"<Locked> true</Locked>", false},
      {"<Locked/>", false},
      {"<Locked>tr<x/>ue</Locked>", true},
      {"<Locked>true</Locked><Locked>false</Locked>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadBleedQuietly(Bleed(c.first)).Locked, c.second) << c.first;
}

// A missing element and an unknown word differ: without FillStyle the result is COLORED, while an
// empty element, a lower-case word or a number gives NONE.
TEST(ParametersXmlReader, FillStyleWords) {
  const std::pair<const char*, int> cases[] = {
      {"<FillStyle>MIRRORED</FillStyle>", BleedParameters::MIRRORED},
      {"<FillStyle>DUPLICATED</FillStyle>", BleedParameters::DUPLICATED},
      {"<FillStyle>COLORED</FillStyle>", BleedParameters::COLORED},
      {"<FillStyle>NONE</FillStyle>", BleedParameters::NONE},
      {"<FillStyle>mirrored</FillStyle>", BleedParameters::NONE},
      {"<FillStyle>2</FillStyle>", BleedParameters::NONE},
      {"<FillStyle/>", BleedParameters::NONE},
      {"", BleedParameters::COLORED},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadBleedQuietly(Bleed(c.first)).FillStyle, c.second) << c.first;
}

// The whole text has to be a number, apart from blanks around it: 12.5 between blanks is read, but
// 1,5 becomes NaN and not 1. An empty element gives NaN as well, whereas a missing one gives 0.
TEST(ParametersXmlReader, LengthsThatAreNoNumberBecomeNaN) {
  BleedParameters b =
      ReadBleedQuietly(Bleed("<TopOffset>abc</TopOffset><LeftOffset/>"
                             "<RightOffset> 12.5 </RightOffset>"
                             "<BottomOffset>1,5</BottomOffset>"));
  EXPECT_TRUE(std::isnan(b.TopOffset));
  EXPECT_TRUE(std::isnan(b.LeftOffset));
  EXPECT_EQ(b.RightOffset, 12.5);
  EXPECT_TRUE(std::isnan(b.BottomOffset));
}

// The elements text is placed inside a FillColor element; the other fields are what the colour
// must hold after reading.
struct ColourCase {
  const char* elements;
  int space;
  std::vector<double> components;
  const char* name;
};

// A component above 1 is taken as a byte value or a percentage: RGB and gray are divided by 255,
// CMYK by 100. Components are judged singly, so r 1, g 0.5 and b 2 give 1, 0.5 and 2/255. A custom
// tint is not scaled, so 50 stays 50.
TEST(ParametersXmlReader, ColourScalingAndForgivingColourElements) {
  // When one RGB or CMYK attribute is missing, the other components are dropped too: r 255 and g
  // 128 without b give 0, 0, 0. A missing gray value or tint reads as 0. An absent or unknown cs
  // leaves the colour as it was, which is RGB black at the start.
  const ColourCase cases[] = {
      {"<Color r='255' g='128' b='0' cs='rgb'/>", Color::RGB, {1, 128 / 255.0, 0}, ""},
      {"<Color r='255' g='128' cs='rgb'/>", Color::RGB, {0, 0, 0}, ""},
      {"<Color r='1' g='0.5' b='2' cs='rgb'/>", Color::RGB, {1, 0.5, 2 / 255.0}, ""},
      {"<Color c='100' m='50' y='0' k='1' cs='cmyk'/>", Color::CMYK, {1, 0.5, 0, 1}, ""},
      {"<Color c='100' m='50' y='0' cs='cmyk'/>", Color::CMYK, {0, 0, 0, 0}, ""},
      {"<Color g='128' cs='g'/>", Color::GRAY, {128 / 255.0}, ""},
      {"<Color g='1' cs='g'/>", Color::GRAY, {1}, ""},
      {"<Color cs='g'/>", Color::GRAY, {0}, ""},
      {"<Color name='Gold' tint='50' cs='custom'/>", Color::CUSTOM, {50}, "Gold"},
      {"<Color cs='custom'/>", Color::CUSTOM, {0}, ""},
      {"<Color r='1' g='1' b='1'/>", Color::RGB, {0, 0, 0}, ""},
      {"<Color r='1' g='1' b='1' cs='hsv'/>", Color::RGB, {0, 0, 0}, ""},
      {"<Colour r='1' g='1' b='1' cs='rgb'/>", Color::RGB, {0, 0, 0}, ""},
      {"", Color::RGB, {0, 0, 0}, ""},
      // Several colour elements apply in turn; only a custom colour sets the name.
      {"<Color g='0.5' cs='g'/><Color c='0' m='0' y='0' k='0.5' cs='cmyk'/>",
       Color::CMYK,
       {0, 0, 0, 0.5},
       ""},
      {"<Color name='Gold' tint='0.5' cs='custom'/><Color r='0' g='0' b='1' cs='rgb'/>",
       Color::RGB,
       {0, 0, 1},
       "Gold"},
      {"text<Color g='0.25' cs='g'/><!-- note --><Color cs='lab'/>", Color::GRAY, {0.25}, ""},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.elements);
    BleedParameters b = ReadBleedQuietly(Bleed(std::string("<FillColor>") + c.elements + "</FillColor>"));
    EXPECT_EQ(b.FillColor.space, c.space);
    // Fatal on purpose, because the loop below indexes the read components by the expected size.
    // It ends the whole test, so later cases do not run after a mismatch.
    ASSERT_EQ(b.FillColor.components.size(), c.components.size());
    for (std::size_t i = 0; i < c.components.size(); ++i)
      EXPECT_DOUBLE_EQ(b.FillColor.components[i], c.components[i]) << i;
    EXPECT_EQ(b.FillColor.name, c.name);
  }
  // A missing holder reads as RGB black, not the record's white.
  BleedParameters noFill = ReadBleedQuietly(Bleed(""));
  EXPECT_EQ(noFill.FillColor.components, std::vector<double>({0, 0, 0}));
  // A null node is a valid argument and gives the same black as an absent holder.
  EXPECT_EQ(Color::FromXMLNode(nullptr).components, std::vector<double>({0, 0, 0}));
}

// Bad text in a component gives NaN in its place, unlike a missing gray attribute, which gives 0.
TEST(ParametersXmlReader, ColourComponentThatIsNoNumber) {
  BleedParameters b = ReadBleedQuietly(Bleed("<FillColor><Color g='abc' cs='g'/></FillColor>"));
  ASSERT_EQ(b.FillColor.components.size(), 1u);
  EXPECT_TRUE(std::isnan(b.FillColor.components[0]));
}

TEST(ParametersXmlReader, GrommetColourMissingGivesRgbBlack) {
  GrommetMarkParameters g = ReadGrommetsQuietly(Grommets("<Size>30</Size>"));
  EXPECT_EQ(g.Color.space, Color::RGB);
  EXPECT_EQ(g.Color.components, std::vector<double>({0, 0, 0}));
  EXPECT_EQ(g.Size, 30);
  GrommetMarkParameters nested =
      ReadGrommetsQuietly(Grommets("<Color><Color c='0' m='100' y='100' k='0' cs='cmyk'/></Color>"));
  // The components 0, 100, 100 and 0 are divided by 100 where they exceed 1, giving 0, 1, 1, 0.
  EXPECT_EQ(nested.Color.components, std::vector<double>({0, 1, 1, 0}));
}

// Missing elements are not treated alike: the flags turn false and the insets 0, but the side
// placements keep what the constructor set.
TEST(ParametersXmlReader, EmptyGrommetRootKeepsTheConstructorsPlacement) {
  GrommetMarkParameters g = ReadGrommetsQuietly(Grommets(""));
  GrommetMarkParameters d;
  EXPECT_FALSE(g.LeftRightLocked || g.TopBottomLocked || g.Reverse);
  EXPECT_EQ(g.Size, 20);
  EXPECT_EQ(g.TopInset + g.BottomInset + g.LeftInset + g.RightInset, 0);
  ExpectSamePlacement(g.Top, d.Top);
  ExpectSamePlacement(g.Right, d.Right);
}

// Pairs the text of a number attribute with the count that must come out of it.
struct CountCase {
  const char* number;
  std::uint32_t expected;
};

// The fraction is cut off and the result held between 0 and 4294967295: 2.9 gives 2, -3 gives 0,
// and 4294967296 is capped at 4294967295. Text that yields no usable number, including the word
// Infinity, gives 2, the same count as a side without the attribute.
TEST(ParametersXmlReader, SideCountsAreTruncatedIntoTheThirtyTwoBitRange) {
  const CountCase cases[] = {
      {"7", 7},
      {"0", 0},
      {"1", 1},
      {"-3", 0},
      {"2.9", 2},
      {"-0.5", 0},
      {"4294967295", 4294967295u},
      {"4294967296", 4294967295u},
      {"1e20", 4294967295u},
      {"abc", 2},
      {"", 2},
      {"NaN", 2},
      {"Infinity", 2},
  };
  for (const CountCase& c : cases) {
    GrommetMarkParameters g =
        ReadGrommetsQuietly(Grommets(std::string("<Top style='NUMBER' number='") + c.number + "'/>"));
    EXPECT_EQ(g.Top.style, GrommetMarkParameters::NUMBER) << c.number;
    EXPECT_EQ(g.Top.number, c.expected) << c.number;
  }
}

// An absent attribute leaves its field alone, so Top, which has just an inset, keeps add true and
// the SPACING style. The TopInset element overrides the attribute, 12 over 10, while Bottom has no
// such element and keeps 10.
TEST(ParametersXmlReader, SideElementAttributesApplyOneByOne) {
  GrommetMarkParameters g =
      ReadGrommetsQuietly(Grommets("<Top inset='10'/><TopInset>12</TopInset>"
                                   "<Bottom inset='10'/>"
                                   "<Left add='false' style='spacing' spacing='abc'/>"
                                   "<Right add='TRUE' style='SPACING' spacing='0'/>"
                                   "<Right add='true' style='NUMBER' number='9'/>"));
  EXPECT_EQ(g.TopInset, 12);
  EXPECT_EQ(g.BottomInset, 10);
  EXPECT_TRUE(g.Top.add);
  EXPECT_EQ(g.Top.style, GrommetMarkParameters::SPACING);
  EXPECT_FALSE(g.Left.add);
  // The style word is case sensitive, and a word other than SPACING is read as NUMBER here.
  EXPECT_EQ(g.Left.style, GrommetMarkParameters::NUMBER);
  // Unlike a bad count, which falls back to 2, a bad spacing is stored as NaN, so code that uses a
  // spacing must expect it.
  EXPECT_TRUE(std::isnan(g.Left.spacing));
  EXPECT_FALSE(g.Right.add) << "the first of two side elements is the one read";
  EXPECT_EQ(g.Right.style, GrommetMarkParameters::SPACING);
  EXPECT_EQ(g.Right.spacing, 0.0);
  EXPECT_EQ(g.Right.number, 2u);

  GrommetMarkParameters direct;
  // A null node, as for an absent side element, must leave the record unchanged.
  GrommetMarkParameters::SetGrommetPlacementNode(nullptr, &direct, GrommetMarkParameters::TOP);
  ExpectSamePlacement(direct.Top, GrommetMarkParameters().Top);
}

TEST(ParametersXmlReader, PlacementNodeIsUnattachedAndReadsBack) {
  GrommetMarkParameters g = SampleGrommets();
  for (auto side : {GrommetMarkParameters::TOP, GrommetMarkParameters::BOTTOM, GrommetMarkParameters::LEFT,
                    GrommetMarkParameters::RIGHT}) {
    // The node comes back without a parent or document, so the caller owns it and must free it or
    // attach it to a tree.
    xmlNodePtr node = GrommetMarkParameters::GetGrommetPlacementNode(side, &g);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->parent, nullptr);
    GrommetMarkParameters back;
    GrommetMarkParameters::SetGrommetPlacementNode(node, &back, side);
    // Freed before the comparison, which works because a placement holds plain values and nothing
    // that points into the node.
    xmlFreeNode(node);
    GrommetMarkParameters::GrommetPlacement* const mine[] = {&g.Top, &g.Bottom, &g.Left, &g.Right};
    GrommetMarkParameters::GrommetPlacement* const theirs[] = {&back.Top, &back.Bottom, &back.Left,
                                                               &back.Right};
    // The side serves as an index, so the two arrays must list the sides in the order of the enum
    // values: Top, Bottom, Left, Right.
    ExpectSamePlacement(*theirs[side], *mine[side]);
  }
  xmlNodePtr colour = Color::GetXMLNode(Color(Color::GRAY, {0.25}));
  EXPECT_EQ(colour->parent, nullptr);
  xmlNodePtr holder = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("FillColor"));
  // The holder takes over the colour node, so the single xmlFreeNode on the holder releases both;
  // freeing the colour as well would be a double free.
  xmlAddChild(holder, colour);
  EXPECT_EQ(Color::FromXMLNode(holder).components, std::vector<double>({0.25}));
  xmlFreeNode(holder);
}

TEST(ParametersXmlReader, TextThatDoesNotParseGivesTheMessageAndTheDefaults) {
  // These cover empty and plain text, a missing and a wrong end tag, entities that refer to each
  // other, an external entity, and a text whose blanks alone fill the size limit before the root
  // tags are added.
  const std::string bad[] = {
      "",
      "not xml at all",
      "<BleedParameters><AddTopBleed>false</AddTopBleed>",
      "<BleedParameters><AddTopBleed>false</AddTopBleed></Bleed>",
      "<!DOCTYPE BleedParameters [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><BleedParameters>&a;"
      "</BleedParameters>",
      "<!DOCTYPE BleedParameters [<!ENTITY e SYSTEM \"/etc/hostname\">]>"
      "<BleedParameters><FillStyle>&e;</FillStyle></BleedParameters>",
      "<BleedParameters>" + std::string(telvar::plugins::xml::kMaxDocumentBytes, ' ') + "</BleedParameters>",
  };
  for (const std::string& text : bad) {
    // The trace is cut to 60 characters because the last text is longer than the size limit.
    SCOPED_TRACE(text.substr(0, 60));
    std::string errors;
    // Nothing is kept from the part before the error: AddTopBleed was already given as false in
    // the unclosed text, yet the record has the default true.
    ExpectSameBleed(ReadBleedQuietly(text, &errors), BleedParameters());
    EXPECT_EQ(errors, kParseError);
    // The same bleed texts serve the grommet reader, since parsing fails before the name of the
    // root matters.
    ExpectSameGrommets(ReadGrommetsQuietly(text, &errors), GrommetMarkParameters());
    EXPECT_EQ(errors, kParseError);
  }
}

// Entities declared with their text inside the document are replaced before the words are
// compared, so yes is read as true. Refusing external and looping entities must not switch this
// off.
TEST(ParametersXmlReader, InternalEntitiesStillExpand) {
  BleedParameters b = ReadBleedQuietly(
      "<!DOCTYPE BleedParameters [<!ENTITY yes \"true\"><!ENTITY style \"DUPLICATED\">]>"
      "<BleedParameters><AddTopBleed>&yes;</AddTopBleed><FillStyle>&style;</FillStyle>"
      "</BleedParameters>");
  EXPECT_TRUE(b.AddTopBleed);
  EXPECT_EQ(b.FillStyle, BleedParameters::DUPLICATED);
}

TEST(ParametersXmlReader, HugeDocumentReadsPromptly) {
  std::string filler;
  // One filler element has 36 characters, so the text is about 3.6 million bytes. The document
  // size limit must stay above that, or the read fails and TopOffset is the default 0 instead of
  // 18.
  for (int i = 0; i < 100000; ++i) filler += "<Unknown a='1'>filler text</Unknown>";
  BleedParameters b = ReadBleedQuietly(Bleed(filler + "<TopOffset>18</TopOffset>"));
  EXPECT_EQ(b.TopOffset, 18);
  // The known element comes last, so the reader has to pass 100000 unknown siblings to find it.
  GrommetMarkParameters g = ReadGrommetsQuietly(Grommets(filler + "<Top style='NUMBER' number='5'/>"));
  EXPECT_EQ(g.Top.number, 5u);
}

} // namespace
