// The suite tables of the framework and of the plug-in, and the suite pointers they fill.
#pragma once

#include "sdk/AllSuites.h"

// One suite to acquire: the host fills *suite.
struct ImportSuite {
  const char* name;
  int32_t version;
  void* suite; // address of the suite pointer
};

// The framework's own suites, acquired first (ended by an all-null entry).
extern ImportSuite gBasicSuites[];
// The plug-in's suites, acquired after the framework's, in order; every one is required.
// Defined by the plug-in, ended by an all-null entry.
extern ImportSuite gImportSuites[];

// The host's basic suite of the message being handled.
extern SPBasicSuite* sSPBasic;

// Filled from gBasicSuites.
extern SPAccessSuite* sSPAccess;
extern SPPluginsSuite* sSPPlugins;
extern AINotifierSuite* sAINotifier;
extern AIAppContextSuite* sAIAppContext;
extern ADMBasicSuite* sADMBasic;
extern AIStringFormatUtilsSuite* sAIStringFormatUtils;

// Used by the wrapper classes; defined by the framework, filled through the plug-in's table.
extern AIUnicodeStringSuite* sAIUnicodeString;
extern SPBlocksSuite* sSPBlocks;
extern AIFilePathSuite* sAIFilePath;

namespace edgesdk {

// Acquires gBasicSuites and then gImportSuites through a basic suite, in order; stops at the first
// failure with the host's code. Suites acquired before a failure stay held until ReleaseSuites.
ASErr AcquireSuites(SPBasicSuite* basic);
// Releases what AcquireSuites acquired: the basic suites first, then the plug-in's, each in order.
void ReleaseSuites();
// Whether the last AcquireSuites got every suite of both tables and they are still held: only
// then may a message reach the plug-in, whose code takes every suite of its table for granted.
bool SuitesHeld();

} // namespace edgesdk
