#include "framework/SuiteTables.h"

SPBasicSuite* sSPBasic = nullptr;
SPAccessSuite* sSPAccess = nullptr;
SPPluginsSuite* sSPPlugins = nullptr;
AINotifierSuite* sAINotifier = nullptr;
AIAppContextSuite* sAIAppContext = nullptr;
ADMBasicSuite* sADMBasic = nullptr;
AIStringFormatUtilsSuite* sAIStringFormatUtils = nullptr;

AIUnicodeStringSuite* sAIUnicodeString = nullptr;
SPBlocksSuite* sSPBlocks = nullptr;
AIFilePathSuite* sAIFilePath = nullptr;

ImportSuite gBasicSuites[] = {
    {kSPAccessSuiteName, kSPAccessSuiteVersion, static_cast<void*>(&sSPAccess)},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, static_cast<void*>(&sSPPlugins)},
    {kAINotifierSuite, kAINotifierSuiteVersion, static_cast<void*>(&sAINotifier)},
    {kAIAppContextSuiteName, kAIAppContextSuiteVersion, static_cast<void*>(&sAIAppContext)},
    {kADMBasicSuite, kADMBasicSuiteVersion, static_cast<void*>(&sADMBasic)},
    {kAIStringFormatUtilsSuite, kAIStringFormatUtilsSuiteVersion, static_cast<void*>(&sAIStringFormatUtils)},
    {nullptr, 0, nullptr},
};

namespace edgesdk {
namespace {

// How many entries of each table are held, and through which basic suite.
SPBasicSuite* gAcquiredThrough = nullptr;
int gBasicHeld = 0;
int gImportHeld = 0;
bool gHeld = false;
bool gComplete = false; // every suite of both tables is held

ASErr AcquireTable(SPBasicSuite* basic, ImportSuite* table, int& held) {
  for (ImportSuite* entry = table; entry->name != nullptr; ++entry) {
    const void* suite = nullptr;
    ASErr error = basic->AcquireSuite(entry->name, entry->version, &suite);
    if (error != kNoErr) return error;
    // A host may answer 0 and deliver no suite: not a failure; the pointer stays null and the
    // code that can do without the suite tests it.
    *static_cast<const void**>(entry->suite) = suite;
    ++held;
  }
  return kNoErr;
}

void ReleaseTable(SPBasicSuite* basic, ImportSuite* table, int& held) {
  for (int i = 0; i < held; ++i) {
    basic->ReleaseSuite(table[i].name, table[i].version);
    *static_cast<const void**>(table[i].suite) = nullptr;
  }
  held = 0;
}

} // namespace

ASErr AcquireSuites(SPBasicSuite* basic) {
  if (basic == nullptr) return kBadParameterErr;
  if (gHeld) ReleaseSuites();
  gAcquiredThrough = basic;
  gHeld = true;
  ASErr error = AcquireTable(basic, gBasicSuites, gBasicHeld);
  if (error == kNoErr) error = AcquireTable(basic, gImportSuites, gImportHeld);
  gComplete = error == kNoErr;
  return error;
}

void ReleaseSuites() {
  if (!gHeld) return;
  ReleaseTable(gAcquiredThrough, gBasicSuites, gBasicHeld);
  ReleaseTable(gAcquiredThrough, gImportSuites, gImportHeld);
  gHeld = false;
  gComplete = false;
  gAcquiredThrough = nullptr;
}

bool SuitesHeld() {
  return gHeld && gComplete;
}

} // namespace edgesdk
