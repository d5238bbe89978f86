// The plug-in framework: the entry point PluginMain and the Plugin base class that the plug-in
// object derives from. Compiled into the plug-in only.
#pragma once

#include <cstdint>

#include "framework/SuiteTables.h"

#define EDGE_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

EDGE_PLUGIN_EXPORT ASErr PluginMain(char* caller, char* selector, void* message);

constexpr int kMaxPluginNameLength = 256;

class Plugin {
 public:
  explicit Plugin(SPPluginRef pluginRef);
  virtual ~Plugin();

  virtual ASErr StartupPlugin(SPInterfaceMessage* message);
  virtual ASErr PostStartupPlugin();
  virtual ASErr ShutdownPlugin(SPInterfaceMessage* message);
  virtual ASErr Message(char* caller, char* selector, void* message);
  virtual ASErr Notify(AINotifierMessage* message);
  virtual ASErr GoAction(DoActionMessage* message);
  virtual ASErr GoMenuItem(AIMenuMessage* message);
  virtual ASErr UpdateMenuItem(AIMenuMessage* message);
  virtual ASErr GoTimer(AITimerMessage* message);

  // Shows the framework's alert for an error, except for the filtered codes and for the code
  // shown last when it comes again within 5 seconds.
  void ReportError(ASErr error, const char* caller, const char* selector, void* message);
  static bool FilteredError(ASErr error);

  // Suites are acquired by StartupPlugin and again after a reload, released by ShutdownPlugin
  // and before an unload.
  ASErr AcquireSuites();
  void ReleaseSuites();
  bool SuitesAcquired() const;

  SPPluginRef GetPluginRef() const { return fPluginRef; }
  const char* GetPluginName() const { return fPluginName; }

 protected:
  void SetPluginName(const char* name);

  // What the framework keeps across a reload of the plug-in's code.
  struct FrameworkState {
    SPPluginRef pluginRef;
    char pluginName[kMaxPluginNameLength];
    AINotifierHandle appStartedNotifier;
    ASErr lastError;
    uint64_t lastErrorTime;
    bool errorShown;
  };
  FrameworkState SaveFrameworkState() const;
  void RestoreFrameworkState(const FrameworkState& state);

  SPPluginRef fPluginRef;
  char fPluginName[kMaxPluginNameLength];
  AINotifierHandle fAppStartedNotifier;

 private:
  bool fHoldsSuites; // this object acquired the suites it has not released yet
  ASErr fLastError;
  uint64_t fLastErrorTime;
  bool fErrorShown;
};

// Supplied by the plug-in: make the plug-in object, and restore it after its code was reloaded.
Plugin* AllocatePlugin(SPPluginRef pluginRef);
void FixupReload(Plugin* plugin);
