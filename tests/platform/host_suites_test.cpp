// The host's suites called directly, in-process, the way a plug-in calls them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ai/UnicodeString.h"
#include "edgehost/Host.h"
#include "framework/SuiteTables.h"

// This test links the framework without a plug-in: an empty plug-in table.
ImportSuite gImportSuites[] = {{nullptr, 0, nullptr}};

namespace {

// The host returns an untyped pointer and the cast is unchecked, so the type given must be the one
// that belongs to the name.
template <class Suite>
const Suite* Table(edgehost::Host& host, const char* name) {
  return static_cast<const Suite*>(host.suiteTable(name));
}

// Calls the tables of a host that has no plug-in attached, with a new host for each test.
class HostSuites : public ::testing::Test {
 protected:
  void SetUp() override {
    // No plug-in startup fills these globals here, so they are set by hand; ai::UnicodeString
    // works through the first one. The const_cast is needed because the globals point to non-const
    // tables.
    sAIUnicodeString =
        const_cast<AIUnicodeStringSuite*>(Table<AIUnicodeStringSuite>(host, kAIUnicodeStringSuite));
    sAIStringFormatUtils = const_cast<AIStringFormatUtilsSuite*>(
        Table<AIStringFormatUtilsSuite>(host, kAIStringFormatUtilsSuite));
  }
  void TearDown() override {
    // The tables come from the host member, which is destroyed after TearDown, so the globals must
    // not keep pointing at them.
    sAIUnicodeString = nullptr;
    sAIStringFormatUtils = nullptr;
  }
  edgehost::Host host;
};

TEST_F(HostSuites, EverySuiteOfBothListsIsAcquirableByNameAndVersion) {
  auto names = host.suiteNames();
  EXPECT_EQ(names.size(), 48u); // six basic suites and the plug-in's 42
  for (const auto& suite : names) {
    const void* table = nullptr;
    // Each suite is released before the next is taken, which keeps the held count at exactly 1 and
    // leaves the menu suite unheld for the release check below.
    EXPECT_EQ(host.basicSuite()->AcquireSuite(suite.first.c_str(), suite.second, &table), kNoErr)
        << suite.first;
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(host.heldCount(suite.first), 1);
    EXPECT_EQ(host.basicSuite()->ReleaseSuite(suite.first.c_str(), suite.second), kNoErr);
  }
  const void* table = nullptr;
  // A known name with a wrong version gets the same answer as an unknown name.
  EXPECT_EQ(host.basicSuite()->AcquireSuite(kAIMenuSuite, 999, &table), kSuiteNotFoundErr);
  EXPECT_EQ(host.basicSuite()->AcquireSuite("AI Nothing Suite", 1, &table), kSuiteNotFoundErr);
  EXPECT_EQ(host.basicSuite()->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion), kBadParameterErr)
      << "a release without an acquisition";
}

TEST_F(HostSuites, RefusedNullAndFailingSuites) {
  // Starts as a non-null marker, so the null found below proves that AcquireSuite wrote the
  // result.
  const void* table = reinterpret_cast<const void*>(1);
  host.refuseSuite(kAITimerSuite);
  EXPECT_EQ(host.basicSuite()->AcquireSuite(kAITimerSuite, kAITimerSuiteVersion, &table), kSuiteNotFoundErr);
  host.answerNullSuite(kAIUndoSuite);
  EXPECT_EQ(host.basicSuite()->AcquireSuite(kAIUndoSuite, kAIUndoSuiteVersion, &table), kNoErr);
  EXPECT_EQ(table, nullptr);

  auto* timers = Table<AITimerSuite>(host, kAITimerSuite);
  // Position 0 is AddTimer. Timers "a" and "c" are registered and "b" is not, which leaves two,
  // while the call count of 3 includes the failed call.
  host.failFunction(kAITimerSuite, 0, EDGE_FOURCC('A', 'B', 'C', 'D'), 1, 1); // the second call only
  EXPECT_EQ(timers->AddTimer(nullptr, "a", 1, nullptr), kNoErr);
  EXPECT_EQ(timers->AddTimer(nullptr, "b", 1, nullptr), EDGE_FOURCC('A', 'B', 'C', 'D'));
  EXPECT_EQ(timers->AddTimer(nullptr, "c", 1, nullptr), kNoErr);
  EXPECT_EQ(host.timers().size(), 2u);
  EXPECT_EQ(host.callCount(kAITimerSuite, 0), 3);
}

TEST_F(HostSuites, UncalledPositionsAreLoggedTraps) {
  auto* menu = Table<AIMenuSuite>(host, kAIMenuSuite);
  // Positions count from 0 over the whole table. One function stands before gap1, so its element 4
  // is logged as #5, whereas the symbol suite's array starts the table and 63 stays #63.
  EXPECT_EQ(menu->gap1[4](), kUnexpectedCallErr);
  auto* symbols = Table<AISymbolSuite>(host, kAISymbolSuiteName);
  EXPECT_EQ(symbols->entry[63](), kUnexpectedCallErr);
  ASSERT_EQ(host.unexpectedCalls().size(), 2u);
  EXPECT_EQ(host.unexpectedCalls()[0], "unexpected call: AI Menu Suite #5");
  EXPECT_EQ(host.unexpectedCalls()[1], "unexpected call: AI Symbol Suite #63");
}

TEST_F(HostSuites, MenusStartWithEditAndHelpAndRejectNullOrStaleItems) {
  auto* menu = Table<AIMenuSuite>(host, kAIMenuSuite);
  int32_t count = 0;
  ASSERT_EQ(menu->CountMenuGroups(&count), kNoErr);
  ASSERT_EQ(count, 2);
  const char* names[2] = {};
  for (int i = 0; i < 2; ++i) {
    // Set to null for each round, so a group left over from the previous one cannot be mistaken
    // for a result.
    AIMenuGroup group = nullptr;
    ASSERT_EQ(menu->GetNthMenuGroup(i, &group), kNoErr);
    ASSERT_EQ(menu->GetMenuGroupName(group, &names[i]), kNoErr);
  }
  EXPECT_STREQ(names[0], "Edit");
  EXPECT_STREQ(names[1], "Help Menu");

  // The non-ASCII title also checks that the text comes through the host unchanged, since the item
  // is looked up by it.
  ai::UnicodeString title("Grüße");
  AIPlatformAddMenuItemDataUS data{"Edit", title};
  AIMenuItemHandle item = nullptr;
  ASSERT_EQ(menu->AddMenuItem(nullptr, nullptr, &data, 0, &item), kNoErr);
  EXPECT_EQ(menu->SetItemCmd(item, 'U', 2), kNoErr);
  auto info = host.findMenuItem("Grüße");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->cmdChar, 'U');
  EXPECT_EQ(info->modifiers, 2);
  EXPECT_EQ(menu->DisableItem(item), kNoErr);
  EXPECT_FALSE(host.findMenuItem("Grüße")->enabled);

  // A null item is a bad parameter, while a non-null pointer the host does not know is a stale
  // handle and is counted as well.
  EXPECT_EQ(menu->SetItemCmd(nullptr, 'U', 2), kBadParameterErr);
  EXPECT_EQ(menu->EnableItem(reinterpret_cast<AIMenuItemHandle>(0x1234)), kStaleHandleErr);
  AIPlatformAddMenuItemDataUS nowhere{"No Such Group", title};
  EXPECT_EQ(menu->AddMenuItem(nullptr, nullptr, &nowhere, 0, &item), kBadParameterErr);
  EXPECT_GE(host.staleHandleCount(), 1u);
}

TEST_F(HostSuites, ActionTypesAndValueBlocksAreCopiedByTheHost) {
  auto* am = Table<AIActionManagerSuite>(host, kAIActionManagerSuite);
  AIActionParamTypeRef type = nullptr;
  ASSERT_EQ(am->AINewActionParamType(&type), kNoErr);
  ASSERT_EQ(am->AIActionSetTypeKey(type, 7, "seven: ", actionTypeReal, 1), kNoErr);
  // Key 7 is already taken, and the next call uses a value type the host does not accept. Neither
  // leaves an entry behind: the event ends up with one key, still named "seven: ".
  EXPECT_EQ(am->AIActionSetTypeKey(type, 7, "again", actionTypeReal, 1), kBadParameterErr);
  EXPECT_EQ(am->AIActionSetTypeKey(type, 8, "odd", 0x41424344, 1), kBadParameterErr);
  ASSERT_EQ(am->RegisterActionEvent("E", "An event", 1, 0, nullptr, nullptr, nullptr, type), kNoErr);
  // The type block is deleted before the event is examined, which shows that RegisterActionEvent
  // took its own copy.
  ASSERT_EQ(am->AIDeleteActionParamType(type), kNoErr);
  EXPECT_EQ(am->AIDeleteActionParamType(type), kStaleHandleErr);
  EXPECT_EQ(host.liveCount("actionType"), 0u);
  auto event = host.findActionEvent("E");
  ASSERT_TRUE(event);
  ASSERT_EQ(event->keys.size(), 1u);
  EXPECT_EQ(event->keys[0].name, "seven: ");

  EXPECT_FALSE(am->InRecordMode());
  host.setRecording(true);
  EXPECT_TRUE(am->InRecordMode());
  AIActionParamValueRef value = nullptr;
  ASSERT_EQ(am->AINewActionParamValue(&value), kNoErr);
  ASSERT_EQ(am->AIActionSetReal(value, 7, 113.38582677165356f), kNoErr);
  // Any non-zero value counts as true and is read back as 1.
  ASSERT_EQ(am->AIActionSetBoolean(value, 1, 5), kNoErr);
  ASSERT_EQ(am->AIActionSetInteger(value, 2, -3), kNoErr);
  ASSERT_EQ(am->RecordActionEvent("E", 1, value), kNoErr);
  // The original block goes away first, so the values read below can only come from what the host
  // recorded.
  ASSERT_EQ(am->AIDeleteActionParamValue(value), kNoErr);
  ASSERT_EQ(host.recordedSteps().size(), 1u);

  AIActionParamValueRef copy = host.newValueBlock(host.recordedSteps()[0].values);
  ASBoolean has = 0, flag = 0;
  AIReal real = 0;
  int32_t integer = 0;
  EXPECT_EQ(am->AIActionHasKey(copy, 7, &has), kNoErr);
  EXPECT_TRUE(has);
  // Asking for an absent key succeeds and answers false, whereas reading one, as with key 99
  // below, is an error.
  EXPECT_EQ(am->AIActionHasKey(copy, 9, &has), kNoErr);
  EXPECT_FALSE(has);
  EXPECT_EQ(am->AIActionGetReal(copy, 7, &real), kNoErr);
  // Both literals round to the same float, as neighbouring floats near 113 lie about 0.0000076
  // apart, so an exact comparison is right.
  EXPECT_EQ(real, 113.38582611083984f);
  EXPECT_EQ(am->AIActionGetBoolean(copy, 1, &flag), kNoErr);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(am->AIActionGetInteger(copy, 2, &integer), kNoErr);
  EXPECT_EQ(integer, -3);
  EXPECT_EQ(am->AIActionGetInteger(copy, 7, &integer), kBadParameterErr) << "a real read as an integer";
  EXPECT_EQ(am->AIActionGetInteger(copy, 99, &integer), kNoSuchKeyErr);
  host.disposeValueBlock(copy);
  EXPECT_EQ(am->AIActionGetReal(copy, 7, &real), kStaleHandleErr);
  EXPECT_EQ(host.liveCount("actionValue"), 0u);

  host.setRecording(false);
  // With recording off, an event that is registered is refused too.
  EXPECT_EQ(am->RecordActionEvent("E", 1, nullptr), kCantHappenErr);
}

TEST_F(HostSuites, PreferencesKeepTypesAndNeverOverrunTheBuffer) {
  auto* prefs = Table<AIPreferenceSuite>(host, kAIPreferenceSuite);
  // A value that cannot be a default of the host, so an untouched variable can be told from a
  // written one.
  int32_t units = -1;
  EXPECT_EQ(prefs->GetIntegerPreference("P", "Units", &units), kNoErr);
  EXPECT_EQ(units, -1) << "nothing stored: the default stays";
  ASSERT_EQ(prefs->PutIntegerPreference("P", "Units", 4), kNoErr);
  EXPECT_EQ(prefs->GetIntegerPreference("P", "Units", &units), kNoErr);
  EXPECT_EQ(units, 4);
  double real = 0;
  EXPECT_EQ(prefs->GetRealPreference("P", "Units", &real), kBadParameterErr) << "stored as an integer";
  EXPECT_EQ(prefs->GetIntegerPreference(nullptr, "Units", &units), kNoErr) << "the host's own: nothing";
  // The empty prefix here is the same place that a null prefix reads from in the call below.
  host.setPreference("", "rulerType", edgehost::Preference{edgehost::Preference::Integer, false, 2, 0, ""});
  EXPECT_EQ(prefs->GetIntegerPreference(nullptr, "rulerType", &units), kNoErr);
  EXPECT_EQ(units, 2);

  std::string text(10, 'x');
  ASSERT_EQ(prefs->PutStringPreference("P", "S", text.data(), static_cast<uint32_t>(text.size())), kNoErr);
  char buffer[12];
  // The marks show how far a write went. With a size of 10 the ten letters fill the space and both
  // marks stay; with 11 there is room for the terminator.
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(prefs->GetStringPreference("P", "S", buffer, 10), kNoErr);
  EXPECT_EQ(std::string(buffer, 12), std::string(10, 'x') + "##") << "full: no terminator past the end";
  ASSERT_EQ(prefs->GetStringPreference("P", "S", buffer, 11), kNoErr);
  EXPECT_STREQ(buffer, text.c_str());
}

TEST_F(HostSuites, NumberFormatFollowsTheLanguageWithoutGrouping) {
  auto* formats = Table<AIStringFormatUtilsSuite>(host, kAIStringFormatUtilsSuite);
  // One row is formatted with its precision and then parsed again. The value parsed is that of the
  // rounded text, so -0.25 with one decimal gives "-0,2" and comes back as -0.2. Exact halves go
  // to the even digit, which is why 2.5 without decimals gives "2".
  struct Case {
    const char* locale;
    double value;
    int precision;
    const char* text;
    double parsed;
  } cases[] = {
      {"en_US", 1234.5, 3, "1234.500", 1234.5},
      {"de_DE", 1234.5, 3, "1234,500", 1234.5},
      {"fr_FR", -0.25, 1, "-0,2", -0.2},
      {"ja_JP", 2.5, 0, "2", 2},
      {"", 2.5, 2, "2.50", 2.5},
      {"de", 63.5, 3, "63,500", 63.5},
  };
  for (const Case& c : cases) {
    // The locale has to be set before its id is fetched, because the number format is made from
    // that id.
    host.setLocale(c.locale);
    AILocaleID id = 0;
    ASSERT_EQ(formats->GetApplicationLocaleID(&id), kNoErr);
    AINumberFormatHandle format = nullptr;
    ASSERT_EQ(formats->NewNumberFormat(id, &format), kNoErr);
    ai::UnicodeString out;
    ASSERT_EQ(formats->NumberToString(format, c.value, c.precision, 0, out), kNoErr);
    EXPECT_EQ(out.as_UTF8(), c.text) << c.locale;
    double back = -1;
    ASSERT_EQ(formats->StringToNumber(format, out, &back), kNoErr);
    EXPECT_EQ(back, c.parsed) << c.text;
    ASSERT_EQ(formats->DisposeNumberFormat(format), kNoErr);
  }
  host.setLocale("de_DE");
  AILocaleID id = 0;
  formats->GetApplicationLocaleID(&id);
  AINumberFormatHandle format = nullptr;
  ASSERT_EQ(formats->NewNumberFormat(id, &format), kNoErr);
  // Refused texts include a grouped number such as "1 000" and an exponent. The output must stay
  // at 7, so a caller keeps its old value on failure.
  for (const char* bad : {"", "abc", "1,2,3", "1.2.3", "--1", "1e5", "1 000"}) {
    double value = 7;
    EXPECT_EQ(formats->StringToNumber(format, ai::UnicodeString(bad), &value), kBadParameterErr) << bad;
    EXPECT_EQ(value, 7);
  }
  double value = 0;
  // The German format accepts a decimal point as well as its comma, and ignores spaces at both
  // ends.
  EXPECT_EQ(formats->StringToNumber(format, ai::UnicodeString(" 2.5 "), &value), kNoErr);
  EXPECT_EQ(value, 2.5);
  formats->DisposeNumberFormat(format);
  // A point locale knows no decimal comma.
  host.setLocale("en_US");
  formats->GetApplicationLocaleID(&id);
  ASSERT_EQ(formats->NewNumberFormat(id, &format), kNoErr);
  value = 7;
  EXPECT_EQ(formats->StringToNumber(format, ai::UnicodeString("2,5"), &value), kBadParameterErr);
  EXPECT_EQ(value, 7);
  formats->DisposeNumberFormat(format);
  EXPECT_EQ(host.liveCount("numberFormat"), 0u);

  char name[16];
  host.setLocale("de_CH");
  formats->GetApplicationLocaleID(&id);
  ASSERT_EQ(formats->GetLocaleName(id, name, sizeof name), kNoErr);
  EXPECT_STREQ(name, "de_CH");
  host.setLocale("");
  formats->GetApplicationLocaleID(&id);
  // An empty locale has a special id, for which no name can be asked.
  EXPECT_EQ(id, kAINoLocaleID);
  EXPECT_EQ(formats->GetLocaleName(id, name, sizeof name), kBadParameterErr);
}

TEST_F(HostSuites, StringsAreUtf8InBothEncodingsAndCountedWhileAlive) {
  {
    ai::UnicodeString a("Größe", kAIPlatformCharacterEncoding);
    ai::UnicodeString b = ai::UnicodeString::FromUTF8("Größe");
    EXPECT_EQ(a, b);
    // Length counts UTF-16 units, not bytes: the five letters take seven bytes in UTF-8.
    EXPECT_EQ(a.length(), 5u);
    EXPECT_EQ(a.getInStdString(kAIPlatformCharacterEncoding), "Größe");
    EXPECT_EQ(b.getInStdString(kAIUTF8CharacterEncoding), "Größe");
    ai::UnicodeString c = a;
    // Appending to the copy must leave the string it was copied from unchanged.
    c.append(ai::UnicodeString("~1"));
    EXPECT_EQ(c.as_UTF8(), "Größe~1");
    EXPECT_EQ(a.as_UTF8(), "Größe");
    EXPECT_EQ(ai::UnicodeString::FromUTF8("\xF0\x9F\x99\x82").length(), 2u) << "UTF-16 units";
    // Only a, b and c are alive here, because the temporaries above ended with their statements.
    // Leaving the block ends these three as well.
    EXPECT_EQ(host.liveCount("string"), 3u);
  }
  EXPECT_EQ(host.liveCount("string"), 0u);
  // The suite call made by the constructor now fails, and the constructor has to turn the code
  // into an ai::Error, since it cannot return one.
  host.failFunction(kAIUnicodeStringSuite, 0, kOutOfMemoryErr);
  try {
    ai::UnicodeString s("x");
    FAIL() << "no error raised";
  } catch (const ai::Error& e) {
    EXPECT_EQ(e.Code(), kOutOfMemoryErr);
  }
}

TEST_F(HostSuites, RealMathDoesNotCountTouchingRectangles) {
  auto* math = Table<AIRealMathSuite>(host, kAIRealMathSuite);
  // The top edge is the larger number, as y grows upwards.
  const AIRealRect a{0, 10, 10, 0}; // left, top, right, bottom
  const AIRealRect touching{10, 10, 20, 0};
  const AIRealRect over{5, 20, 15, 5};
  const AIRealRect inner{2, 8, 8, 2};
  const AIRealRect flipped{10, 0, 0, 10}; // the same as a, edges the other way
  EXPECT_FALSE(math->AIRealRectOverlap(&a, &touching));
  EXPECT_TRUE(math->AIRealRectOverlap(&a, &over));
  EXPECT_TRUE(math->AIRealRectOverlap(&flipped, &over));
  AIRealRect common{};
  // The common part takes the larger left and bottom and the smaller right and top: max(0, 5) = 5,
  // max(0, 5) = 5, min(10, 15) = 10 and min(10, 20) = 10.
  EXPECT_TRUE(math->AIRealRectIntersect(&a, &over, &common));
  EXPECT_EQ(common.left, 5);
  EXPECT_EQ(common.top, 10);
  EXPECT_EQ(common.right, 10);
  EXPECT_EQ(common.bottom, 5);
  EXPECT_FALSE(math->AIRealRectIntersect(&a, &touching, &common));
  EXPECT_TRUE(math->AIRealRectInAIRealRect(&inner, &a));
  // Edges count as inside, so a rectangle contains itself.
  EXPECT_TRUE(math->AIRealRectInAIRealRect(&a, &a));
  EXPECT_FALSE(math->AIRealRectInAIRealRect(&over, &a));

  // The sign of a mirrored matrix is carried by sy. A horizontal flip is therefore reported as a
  // half turn together with a vertical flip, which gives the same matrix.
  struct Case {
    AIRealMatrix m;
    AIReal angle, sx, sy;
  } cases[] = {
      {{0.25f, 0, 0, 0.25f, 10, 20}, 0, 0.25f, 0.25f},
      {{1, 0, 0, -1, 0, 0}, 0, 1, -1},           // flipped vertically
      {{-1, 0, 0, 1, 0, 0}, 3.14159265f, 1, -1}, // flipped horizontally
      {{0, 1, -1, 0, 0, 0}, 1.57079633f, 1, 1},  // turned by a quarter
  };
  for (const Case& c : cases) {
    // None of the expected results is -9, so a value the call did not write fails the comparison.
    AIReal angle = -9, sx = -9, sy = -9;
    math->AIRealMatrixGetRotate(&c.m, &angle);
    math->AIRealMatrixGetScale(&c.m, &sx, &sy);
    EXPECT_NEAR(angle, c.angle, 1e-6);
    EXPECT_NEAR(sx, c.sx, 1e-6);
    EXPECT_NEAR(sy, c.sy, 1e-6);
  }
  AIRealMatrix m{1, 0, 0, 1, 3, 4};
  // The offsets are added to the existing ones: 3 + 10 = 13 and 4 - 2 = 2.
  math->AIRealMatrixConcatTranslate(&m, 10, -2);
  EXPECT_EQ(m.tx, 13);
  EXPECT_EQ(m.ty, 2);
}

TEST_F(HostSuites, MemoryBlocksAreCountedWhileAlive) {
  auto* blocks = Table<AIBlockSuite>(host, kAIBlockSuite);
  auto* spBlocks = Table<SPBlocksSuite>(host, kSPBlocksSuite);
  void* a = nullptr;
  void* b = nullptr;
  ASSERT_EQ(blocks->AllocateBlock(64, &a), kNoErr);
  ASSERT_EQ(spBlocks->AllocateBlock(8, "b", &b), kNoErr);
  // Writes the last of the 64 bytes, so the block must have its full size.
  static_cast<char*>(a)[63] = 1;
  // Blocks from the two suites share one count, although each is freed through its own suite.
  EXPECT_EQ(host.liveCount("block"), 2u);
  EXPECT_EQ(blocks->DisposeBlock(a), kNoErr);
  EXPECT_EQ(blocks->DisposeBlock(a), kStaleHandleErr) << "freed twice";
  EXPECT_EQ(spBlocks->FreeBlock(b), kNoErr);
  EXPECT_EQ(host.liveCount("block"), 0u);
}

} // namespace
