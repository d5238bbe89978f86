#pragma once

#include "sdk/Suite.h"

#define kSPPluginsSuite "SP Plug-ins Suite"
#define kSPPluginsSuiteVersion 4

struct SPPluginsSuite {
  SuiteTrap gap0[8];
  // 8: the file reference of the plug-in: its bundle folder "<folder>/Edgeloft.aip".
  SPErr (*GetPluginFileReference)(SPPluginRef plugin, SPPlatformFileReference* file);
  SuiteTrap gap9[3];
  // 12: gives the host the plug-in's name (at most 256 characters with the terminating zero).
  SPErr (*SetPluginName)(SPPluginRef plugin, const char* name);
};
EDGE_PIN(SPPluginsSuite, GetPluginFileReference, 8);
EDGE_PIN(SPPluginsSuite, SetPluginName, 12);
EDGE_SUITE_SIZE(SPPluginsSuite);
