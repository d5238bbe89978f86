/*
 * Runs a plug-in inside the process: loads its binary, sends it messages and answers its suite
 * calls. Suite files register fillers through SuiteProvider during static initialisation; the Host
 * constructor first points each table slot at a trap, then lets the fillers replace the slots they
 * implement. Messages go through Host::send, which hands over the basic suite and the globals and
 * keeps the globals that come back. Suite functions reach the state through gCurrent, and host
 * objects through handles that are ids in a registry. So a Host has to be live before a suite is
 * called, and an entry point attached before a message is sent.
 */
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "HostImpl.h"
#include "edgehost/HostDocument.h"

namespace edgehost {
namespace {

// Set by the Host constructor and cleared by its destructor. A plain pointer with a constant
// initialiser, so code that runs during static initialisation or at exit can test it for null.
Host* gCurrent = nullptr;

// Every suite the host serves: the framework's basic suites, then the plug-in's table.
struct KnownSuite {
  const char* name;
  int32_t version;
  bool basic;
};
// The position of a row is the suite number S of its traps, so rows may be added or moved without
// touching the trap code. Names must differ: suiteByName keeps one entry per name, and of two
// equal rows the later would win.
const KnownSuite kKnownSuites[] = {
    {kSPAccessSuiteName, kSPAccessSuiteVersion, true},
    {kSPPluginsSuite, kSPPluginsSuiteVersion, true},
    {kAINotifierSuite, kAINotifierSuiteVersion, true},
    {kAIAppContextSuiteName, kAIAppContextSuiteVersion, true},
    {kADMBasicSuite, kADMBasicSuiteVersion, true},
    {kAIStringFormatUtilsSuite, kAIStringFormatUtilsSuiteVersion, true},
    {kAIMenuSuite, kAIMenuSuiteVersion, false},
    {kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion, false},
    {kSPBlocksSuite, kSPBlocksSuiteVersion, false},
    {kAIPreferenceSuite, kAIPreferenceSuiteVersion, false},
    {kAIFoldersSuiteName, kAIFoldersSuiteVersion, false},
    {kAIArtSetSuite, kAIArtSetSuiteVersion, false},
    {kAIArtSuite, kAIArtSuiteVersion, false},
    {kAIPlacedSuiteName, kAIPlacedSuiteVersion, false},
    {kAIRealMathSuiteName, kAIRealMathSuiteVersion, false},
    {kAIRasterSuiteName, kAIRasterSuiteVersion, false},
    {kAIRasterizeSuiteName, kAIRasterizeSuiteVersion, false},
    {kAIDocumentSuite, kAIDocumentSuiteVersion, false},
    {kAILayerSuite, kAILayerSuiteVersion, false},
    {kAILayerListSuiteName, kAILayerListSuiteVersion, false},
    {kAITransformArtSuite, kAITransformArtSuiteVersion, false},
    {kAIFilePathSuite, kAIFilePathSuiteVersion, false},
    {kAIPathSuite, kAIPathSuiteVersion, false},
    {kAIPathStyleSuite, kAIPathStyleSuiteVersion, false},
    {kAIUserSuite, kAIUserSuiteVersion, false},
    {kAIActionManagerSuite, kAIActionManagerSuiteVersion, false},
    {kAITimerSuite, kAITimerSuiteVersion, false},
    {kAISwatchListSuiteName, kAISwatchListSuiteVersion, false},
    {kAICustomColorSuite, kAICustomColorSuiteVersion, false},
    {kAIShapeConstructionSuite, kAIShapeConstructionSuiteVersion, false},
    {kAIGroupSuiteName, kAIGroupSuiteVersion, false},
    {kAIMaskSuiteName, kAIMaskSuiteVersion, false},
    {kAIMaskFlattenerSuiteName, kAIMaskFlattenerSuiteVersion, false},
    {kAIBlockSuiteName, kAIBlockSuiteVersion, false},
    {kAIDocumentViewSuiteName, kAIDocumentViewSuiteVersion, false},
    {kAIUndoSuite, kAIUndoSuiteVersion, false},
    {kAISymbolSuiteName, kAISymbolSuiteVersion, false},
    {kAIArtStyleSuiteName, kAIArtStyleSuiteVersion, false},
    {kAIArtStyleParserSuiteName, kAIArtStyleParserSuiteVersion, false},
    {kAIDictionarySuiteName, kAIDictionarySuiteVersion, false},
    {kAIDictionaryIteratorSuiteName, kAIDictionaryIteratorSuiteVersion, false},
    {kAILiveEffectSuiteName, kAILiveEffectSuiteVersion, false},
    {kAIPaintStyleSuite, kAIPaintStyleSuiteVersion, false},
    {kAIColorConversionSuite, kAIColorConversionSuiteVersion, false},
    {kAICropAreaSuite, kAICropAreaSuiteVersion, false},
    {kAIDocumentListSuiteName, kAIDocumentListSuiteVersion, false},
    {kSPInterfaceSuiteName, kSPInterfaceSuiteVersion, false},
    {kSPRuntimeSuiteName, kSPRuntimeSuiteVersion, false},
};
constexpr std::size_t kSuiteCount = sizeof kKnownSuites / sizeof kKnownSuites[0];

// ---- traps: one function per (suite, position), so each knows what it stands for ----

ASErr TrapHit(std::size_t suite, std::size_t index) {
  // The range test keeps a wrong suite number from reading past the table while the message is
  // built.
  const char* name = suite < kSuiteCount ? kKnownSuites[suite].name : "?";
  std::string text = std::string("unexpected call: ") + name + " #" + std::to_string(index);
  std::fprintf(stderr, "edgehost: %s\n", text.c_str());
  // Without a live host the call still reaches stderr and still answers the error; it just goes
  // unlogged.
  if (Host* host = Host::currentOrNull()) {
    host->impl().calls.push_back(LoggedCall{name, static_cast<int>(index), kUnexpectedCallErr});
    host->impl().unexpected.push_back(text);
  }
  return kUnexpectedCallErr;
}

// The template arguments are the whole identity of a trap: each pair gives a distinct function
// address, so a call through a bare slot can tell its suite and position without a context
// argument.
template <std::size_t S, std::size_t N>
ASErr Trap() {
  return TrapHit(S, N);
}

// Builds the row of suite S: with N running 0, 1, 2 it yields the addresses of Trap<S, 0>, Trap<S,
// 1> and Trap<S, 2>.
template <std::size_t S, std::size_t... N>
constexpr std::array<SuiteTrap, sizeof...(N)> TrapRow(std::index_sequence<N...>) {
  return {{&Trap<S, N>...}};
}

template <std::size_t... S>
constexpr std::array<std::array<SuiteTrap, kSuiteMaxEntries>, sizeof...(S)> TrapRows(
    std::index_sequence<S...>) {
  return {{TrapRow<S>(std::make_index_sequence<kSuiteMaxEntries>())...}};
}

// Indexed as kTraps[suite][position], with a row for each known suite and kSuiteMaxEntries
// positions in each, including positions beyond the end of a short suite.
const auto kTraps = TrapRows(std::make_index_sequence<kSuiteCount>());

// A function-local static, because SuiteProvider objects in other source files may be constructed
// before the globals of this one. A namespace-scope vector could still be unconstructed when the
// first of them registers.
std::vector<std::pair<std::string, SuiteFiller>>& Providers() {
  static std::vector<std::pair<std::string, SuiteFiller>> providers;
  return providers;
}

// ---- the basic suite ----

SPErr BasicAcquireSuite(const char* name, int32_t version, const void** suite) {
  EDGEHOST_ENTER(kSPBasicSuite, 0);
  if (name == nullptr || suite == nullptr) return kBadParameterErr;
  Host::Impl& h = Host::current().impl();
  SuiteEntry* entry = h.suite(name);
  // The version must match exactly; a newer or older one is answered like an unknown suite. On
  // this path the caller's pointer is left as it was.
  if (entry == nullptr || entry->version != version || entry->refused) return kSuiteNotFoundErr;
  *suite = entry->answerNull ? nullptr : static_cast<const void*>(entry->slots);
  // A suite answered as null counts as held too, since the caller got kNoErr and owes a release.
  ++entry->held;
  h.acquireLog.push_back(name);
  return kNoErr;
}

SPErr BasicReleaseSuite(const char* name, int32_t version) {
  EDGEHOST_ENTER(kSPBasicSuite, 1);
  if (name == nullptr) return kBadParameterErr;
  Host::Impl& h = Host::current().impl();
  SuiteEntry* entry = h.suite(name);
  // Releasing more often than acquiring is an error and leaves the count at 0. Refusal is not
  // tested here, so a suite that was acquired before refuseSuite can still be given back.
  if (entry == nullptr || entry->version != version || entry->held <= 0) return kBadParameterErr;
  --entry->held;
  h.releaseLog.push_back(name);
  return kNoErr;
}

ASBoolean BasicIsEqual(const char* a, const char* b) {
  // Uses Note and not EDGEHOST_ENTER: an injected error code returned from here would read as
  // "equal".
  Note(kSPBasicSuite, 2);
  // A null name equals nothing, not even another null.
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// A request for 0 bytes takes 1, because malloc(0) may return null and that would be reported as
// out of memory. When allocation fails the caller's pointer is set to null.
SPErr BasicAllocateBlock(size_t size, void** block) {
  EDGEHOST_ENTER(kSPBasicSuite, 3);
  if (block == nullptr) return kBadParameterErr;
  *block = std::malloc(size ? size : 1);
  return *block ? kNoErr : kOutOfMemoryErr;
}

// Takes blocks from BasicAllocateBlock, which uses malloc. Null is accepted, as free ignores it.
SPErr BasicFreeBlock(void* block) {
  EDGEHOST_ENTER(kSPBasicSuite, 4);
  std::free(block);
  return kNoErr;
}

// Follows symbolic links, so a link to a regular file counts as a file; a folder or a missing path
// does not.
bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Also resolves symbolic links and ".." parts. A path that cannot be resolved comes back
// unchanged.
std::string Absolute(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

// Trailing slashes are dropped first, so "/a/X.aip/" gives "X.aip" and not an empty name.
std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

// ---- registration, log, objects, strings ----

SuiteProvider::SuiteProvider(const char* name, SuiteFiller fill) {
  // Only stores the pair: no Host exists yet during static initialisation. The constructor of each
  // Host runs the stored fillers on its own tables.
  Providers().emplace_back(name, fill);
}

// The call is logged before failures are looked up, so an injected failure shows in the log as
// well. With skip 1 and times 2, the first call answers 0, the second and third answer the code,
// and from the fourth on the answer is 0 again.
ASErr Enter(const char* suite, int index) {
  Host* host = Host::currentOrNull();
  // Answers an error instead of throwing, because a plug-in's static destructors may release
  // suites at exit, after the Host is gone.
  if (host == nullptr) return kCantHappenErr;
  Host::Impl& h = host->impl();
  h.calls.push_back(LoggedCall{suite, index, kNoErr});
  // Spares the lookup by name on each call as long as no failure has been set.
  if (!h.anyFailure) return kNoErr;
  SuiteEntry* entry = h.suite(suite);
  if (entry == nullptr) return kNoErr;
  auto it = entry->failures.find(index);
  if (it == entry->failures.end()) return kNoErr;
  Failure& f = it->second;
  if (f.skip > 0) {
    --f.skip;
    return kNoErr;
  }
  // At 0 the failure is used up; a negative count is never lowered and so lasts until
  // clearFailures.
  if (f.times == 0) return kNoErr;
  if (f.times > 0) --f.times;
  // Nothing has been logged since the push above, so the last record is this call.
  h.calls.back().answer = f.code;
  return f.code;
}

void Note(const char* suite, int index) {
  if (Host* host = Host::currentOrNull()) host->impl().calls.push_back(LoggedCall{suite, index, kNoErr});
}

// Turns an id back into a slot without reading through the handle, so a garbage pointer is
// harmless here. Ids are kFirstObjectId plus a multiple of kObjectIdStep: the first id plus two
// steps is slot 2, and a value between two steps is refused. An empty kind marks a disposed slot.
HostObject* Host::Impl::object(const void* handle) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(handle);
  if (id < kFirstObjectId || (id - kFirstObjectId) % kObjectIdStep != 0) return nullptr;
  const std::size_t slot = (id - kFirstObjectId) / kObjectIdStep;
  if (slot >= objects.size() || objects[slot].kind.empty()) return nullptr;
  return &objects[slot];
}

// The id comes from the registry size before the push, which is the slot the object will take.
// Slots must never be erased, or ids would repeat and old handles would name new objects. The kind
// must not be empty, as that marks a disposed slot.
void* NewObject(const std::string& kind, std::shared_ptr<void> object) {
  Host::Impl& h = Host::current().impl();
  const uintptr_t id = Host::Impl::kFirstObjectId + h.objects.size() * Host::Impl::kObjectIdStep;
  h.objects.push_back(HostObject{kind, std::move(object)});
  ++h.liveByKind[kind];
  return reinterpret_cast<void*>(id);
}

namespace {

// The live object of a handle of the kind; a handle that is not one is counted as stale.
HostObject* LiveObject(const void* handle, const char* kind) {
  Host::Impl& h = Host::current().impl();
  // Null means "no object" and is not counted as stale.
  if (handle == nullptr) return nullptr;
  HostObject* object = h.object(handle);
  if (object == nullptr || object->kind != kind) {
    ++h.stale;
    return nullptr;
  }
  return object;
}

} // namespace

void* FindObjectValue(const void* handle, const char* kind) {
  HostObject* object = LiveObject(handle, kind);
  return object ? object->value.get() : nullptr;
}

std::shared_ptr<void> LookupObject(const void* handle, const std::string& kind) {
  HostObject* object = LiveObject(handle, kind.c_str());
  return object ? object->value : nullptr;
}

// A disposed object leaves the registry: ids are never given again, so its handle stays stale.
bool DisposeObject(const void* handle, const std::string& kind) {
  // A null, stale or foreign handle changes no object and answers false, so disposing twice is
  // reported and not fatal.
  HostObject* object = LiveObject(handle, kind.c_str());
  if (object == nullptr) return false;
  Host::Impl& h = Host::current().impl();
  // The value may dispose handles of its own, which may grow the registry: out of it first.
  std::shared_ptr<void> value = std::move(object->value);
  // Must come before the kind is cleared, as the kind names the counter.
  --h.liveByKind[object->kind];
  // From here on the handle is stale, so a destructor that reaches back for its own handle finds
  // nothing and cannot dispose the object again.
  object->kind.clear();
  // The slot stays for the life of the host, so its string gives its memory back.
  object->kind.shrink_to_fit();
  // Destroys the object unless someone still holds a share from LookupObject. By now the registry
  // entry is vacated and no pointer into the registry is used any more.
  value.reset();
  return true;
}

std::string StringText(AIUnicodeStringHandle string) {
  if (string == nullptr) return std::string();
  std::string* text = Lookup<std::string>(string, kStringKind);
  return text ? *text : std::string();
}

std::string StringText(const ai::UnicodeString& string) {
  return StringText(EdgeStringHandle(string));
}

AIUnicodeStringHandle NewString(const std::string& text) {
  return NewHandle<AIUnicodeStringHandle>(kStringKind, std::make_shared<std::string>(text));
}

// A string without a handle gets a new one; otherwise the text is replaced behind the existing
// handle, so whoever else holds that handle sees the new text. A stale handle is reported and not
// replaced.
ASErr SetStringText(ai::UnicodeString& string, const std::string& text) {
  AIUnicodeStringHandle* slot = EdgeStringSlot(string);
  if (*slot == nullptr) {
    *slot = NewString(text);
    return kNoErr;
  }
  std::string* target = Lookup<std::string>(*slot, kStringKind);
  if (target == nullptr) return kStaleHandleErr;
  *target = text;
  return kNoErr;
}

void Alert(const std::string& text) {
  Host::current().impl().alerts.push_back(text);
}

// ---- Impl ----

SuiteEntry* Host::Impl::suite(const std::string& name) {
  auto it = suiteByName.find(name);
  return it == suiteByName.end() ? nullptr : it->second;
}

const SuiteEntry* Host::Impl::suite(const std::string& name) const {
  auto it = suiteByName.find(name);
  return it == suiteByName.end() ? nullptr : it->second;
}

// Ids are 0x100 plus the index in localeNames, so index 3 is 0x103. Unknown names are appended,
// which keeps the ids given earlier valid; the list must not be sorted or shortened.
AILocaleID Host::Impl::idForLocale(const std::string& name) {
  auto it = std::find(localeNames.begin(), localeNames.end(), name);
  if (it == localeNames.end()) it = localeNames.insert(localeNames.end(), name);
  return 0x100 + static_cast<AILocaleID>(it - localeNames.begin());
}

// The reverse of idForLocale. The lower bound is tested first, so the subtraction cannot wrap; an
// id that stands for no listed name gives null.
const std::string* Host::Impl::localeName(AILocaleID id) const {
  if (id < 0x100 || id - 0x100 >= localeNames.size()) return nullptr;
  return &localeNames[static_cast<std::size_t>(id - 0x100)];
}

// ---- Host ----

Host::Host() : impl_(new Impl) {
  // Throwing here leaves the live host in place: the destructor does not run for an object whose
  // constructor threw, so gCurrent is not cleared.
  if (gCurrent != nullptr) throw HostError("another host is live in this process");
  // Has to precede the rest of the constructor, since NewHandle below registers objects through
  // Host::current().
  gCurrent = this;
  Impl& h = *impl_;
  h.basic.AcquireSuite = BasicAcquireSuite;
  h.basic.ReleaseSuite = BasicReleaseSuite;
  h.basic.IsEqual = BasicIsEqual;
  h.basic.AllocateBlock = BasicAllocateBlock;
  h.basic.FreeBlock = BasicFreeBlock;
  for (std::size_t s = 0; s < kSuiteCount; ++s) {
    SuiteEntry& entry = h.suites.emplace_back();
    entry.name = kKnownSuites[s].name;
    entry.version = kKnownSuites[s].version;
    entry.basic = kKnownSuites[s].basic;
    // Each slot starts as its trap; the fillers below overwrite the positions they implement and
    // leave the others.
    for (std::size_t i = 0; i < kSuiteMaxEntries; ++i) entry.slots[i] = reinterpret_cast<void*>(kTraps[s][i]);
    // Keeps a pointer to the entry, so the container of suites must not move its elements when it
    // grows; failFunction may add one later.
    h.suiteByName[entry.name] = &entry;
  }
  for (const auto& provider : Providers()) {
    SuiteEntry* entry = h.suite(provider.first);
    if (entry == nullptr)
      std::fprintf(stderr, "edgehost: no suite named \"%s\" to implement\n", provider.first.c_str());
    else
      provider.second(entry->slots);
  }
  // The host's own menu groups.
  for (const char* name : {kHostEditGroup, kHostHelpGroup}) {
    // The handle exists only once the object is registered, so the group starts with a null one
    // and is completed through the shared pointer. The registry holds the same object and sees the
    // change.
    auto group = std::make_shared<MenuGroupInfo>(MenuGroupInfo{nullptr, name, nullptr, 0});
    group->handle = NewHandle<AIMenuGroup>(kMenuGroupKind, group);
    h.groups.push_back(group->handle);
  }
  setLocale("en_US");
}

Host::~Host() {
  // Non-null globals mean the plug-in has not been shut down yet. The message is sent while
  // gCurrent is still set, so that its suite calls are answered, and exceptions are swallowed
  // because one leaving a destructor would end the process.
  if (impl_->main != nullptr && impl_->globals != nullptr) {
    try {
      shutdown();
    } catch (...) {}
  }
  // The library stays mapped: its static destructors run at exit, when the suites are released.
  gCurrent = nullptr;
}

Host& Host::current() {
  if (gCurrent == nullptr) throw HostError("no host is live");
  return *gCurrent;
}

Host* Host::currentOrNull() {
  return gCurrent;
}

// Makes an empty slot on first use, which extension() then fills.
std::shared_ptr<void>& Host::extensionSlot(std::type_index type) {
  return impl_->extensions[type];
}

// ---- bundle ----

std::string Host::bundleBinary(const std::string& path) {
  // A path to a regular file is returned as it is. Otherwise the name is derived:
  // "/p/My.Tool.aip/" becomes "/p/My.Tool.aip/Contents/MacOS/My.Tool", cutting at the last dot.
  // Whether that file exists is not tested here; loadBundle does that.
  if (IsFile(path)) return path;
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string name = BaseName(folder);
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  return folder + "/Contents/MacOS/" + name;
}

// Members are set only after the entry point has been found, so a failed load leaves the host as
// it was and another bundle can be tried.
void Host::loadBundle(const std::string& path) {
  Impl& h = *impl_;
  if (h.library != nullptr) throw HostError("a bundle is loaded already");
  std::string binary = bundleBinary(path);
  if (!IsFile(binary)) throw HostError("no plug-in binary at " + binary);
  // dlopen searches the library paths for a name without a slash; an absolute path makes it open
  // the very file tested above.
  binary = Absolute(binary);
  // RTLD_NOW resolves all functions at once, so a missing one fails here with a message and not in
  // the middle of a later call. RTLD_LOCAL keeps the plug-in's symbols from serving libraries
  // loaded later.
  void* library = ::dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    throw HostError(std::string("cannot load ") + binary + ": " + (why ? why : "unknown error"));
  }
  void* entry = ::dlsym(library, kPluginMainSymbol);
  if (entry == nullptr) {
    ::dlclose(library);
    throw HostError(binary + " has no entry point " kPluginMainSymbol);
  }
  h.library = library;
  h.main = reinterpret_cast<PluginMainProc>(entry);
  h.binary = binary;
  // ".../X.aip/Contents/MacOS/X": the plug-in is its bundle folder.
  std::string suffix = "/Contents/MacOS/" + BaseName(binary);
  // For "/p/X.aip/Contents/MacOS/X" the path has 25 characters and the suffix 17, which leaves the
  // 8 of "/p/X.aip". The size test comes first so that the subtraction cannot wrap; a binary
  // outside such a folder stands for itself.
  std::string folder = binary.size() > suffix.size() &&
                               binary.compare(binary.size() - suffix.size(), suffix.size(), suffix) == 0
                           ? binary.substr(0, binary.size() - suffix.size())
                           : binary;
  h.bundle = folder;
  h.ref = NewHandle<SPPluginRef>(kPluginKind, std::make_shared<int>(0));
}

void Host::attachEntryPoint(PluginMainProc entry, const std::string& bundlePath) {
  Impl& h = *impl_;
  if (h.main != nullptr) throw HostError("a bundle is loaded already");
  h.main = entry;
  h.bundle = bundlePath;
  h.ref = NewHandle<SPPluginRef>(kPluginKind, std::make_shared<int>(0));
}

bool Host::bundleLoaded() const {
  return impl_->main != nullptr;
}
std::string Host::bundlePath() const {
  return impl_->bundle;
}

void Host::setPluginFileReference(const std::string& path) {
  impl_->locationOverridden = true;
  impl_->location = path;
}

SPPluginRef Host::pluginRef() const {
  return impl_->ref;
}
std::string Host::pluginName() const {
  return impl_->pluginName;
}
void* Host::pluginGlobals() const {
  return impl_->globals;
}

// ---- messages ----

ASErr Host::send(const char* caller, const char* selector, SPMessageData* message) {
  // The other message methods end here. The caller fills its own part of the message; the common
  // head is overwritten, so whatever was set there is lost. The message must not be null.
  Impl& h = *impl_;
  if (h.main == nullptr) throw HostError("no bundle is loaded");
  message->SPCheck = kSPValidSPMessageData;
  message->self = h.ref;
  message->globals = h.globals;
  message->basic = &h.basic;
  // What a menu command or an action does to the document, undo takes back.
  if ((std::strcmp(caller, kCallerAIMenu) == 0 && std::strcmp(selector, kSelectorAIGoMenuItem) == 0) ||
      (std::strcmp(caller, kActionCaller) == 0 && std::strcmp(selector, kDoActionSelector) == 0))
    BeginUndoableChanges();
  // The snapshot is taken before this call, so it holds the document as it was before the plug-in
  // changed it.
  ASErr answer = h.main(const_cast<char*>(caller), const_cast<char*>(selector), message);
  // The plug-in may set, replace or clear its globals during a message; the next message carries
  // what is stored here. This happens whatever the answer was.
  h.globals = message->globals;
  return answer;
}

ASErr Host::startup() {
  SPInterfaceMessage message{};
  return send(kSPInterfaceCaller, kSPInterfaceStartupSelector, &message.d);
}

ASErr Host::shutdown() {
  SPInterfaceMessage message{};
  return send(kSPInterfaceCaller, kSPInterfaceShutdownSelector, &message.d);
}

ASErr Host::unload() {
  SPAccessMessage message{};
  return send(kSPAccessCaller, kSPAccessUnloadSelector, &message.d);
}

ASErr Host::reload() {
  SPAccessMessage message{};
  return send(kSPAccessCaller, kSPAccessReloadSelector, &message.d);
}

ASErr Host::goMenuItem(AIMenuItemHandle item) {
  AIMenuMessage message{};
  message.menuItem = item;
  return send(kCallerAIMenu, kSelectorAIGoMenuItem, &message.d);
}

ASErr Host::updateMenuItem(AIMenuItemHandle item) {
  AIMenuMessage message{};
  message.menuItem = item;
  return send(kCallerAIMenu, kSelectorAIUpdateMenuItem, &message.d);
}

ASErr Host::notify(const std::string& type, void* notifyData) {
  ASErr first = kNoErr;
  // Walks a copy of the list, because the plug-in may add or remove notifiers while it handles the
  // message.
  for (AINotifierHandle handle : std::vector<AINotifierHandle>(impl_->notifiers)) {
    // Looked up anew in each round, so a notifier disposed by an earlier message of this loop is
    // skipped.
    NotifierInfo* info = Lookup<NotifierInfo>(handle, kNotifierKind);
    if (info == nullptr || info->type != type) continue;
    // The message points to this copy, so the text outlives a notifier that the plug-in disposes
    // while handling the message.
    std::string typeText = info->type;
    AINotifierMessage message{};
    message.notifier = handle;
    message.type = typeText.c_str();
    message.notifyData = notifyData;
    ASErr answer = send(kCallerAINotify, kSelectorAINotify, &message.d);
    // A failure does not stop the loop: later notifiers still get the message, but their answers
    // no longer count.
    if (first == kNoErr) first = answer;
  }
  return first;
}

ASErr Host::goTimer(AITimerHandle timer) {
  AITimerMessage message{};
  message.timer = timer;
  return send(kCallerAITimer, kSelectorAIGoTimer, &message.d);
}

ASErr Host::doAction(AIActionParamValueRef value, ActionDialogStatus showDialog) {
  DoActionMessage message{};
  message.showDialog = showDialog;
  message.param = value;
  return send(kActionCaller, kDoActionSelector, &message.d);
}

// The block is a copy, so a plug-in that changes its values does not alter the recorded step.
ASErr Host::playRecordedStep(std::size_t index, ActionDialogStatus showDialog) {
  if (index >= impl_->steps.size()) throw HostError("no recorded step " + std::to_string(index));
  AIActionParamValueRef value = newValueBlock(impl_->steps[index].values);
  ASErr answer = doAction(value, showDialog);
  disposeValueBlock(value);
  return answer;
}

// ---- suites ----

SPBasicSuite* Host::basicSuite() {
  return &impl_->basic;
}

std::vector<std::pair<std::string, int32_t>> Host::suiteNames() const {
  std::vector<std::pair<std::string, int32_t>> names;
  for (const SuiteEntry& entry : impl_->suites)
    if (entry.version >= 0) names.emplace_back(entry.name, entry.version);
  return names;
}

namespace {
// Lookup for callers that name a suite the host must have; a misspelt name in a test throws
// instead of having no effect.
SuiteEntry& Need(Host::Impl& h, const std::string& name) {
  SuiteEntry* entry = h.suite(name);
  if (entry == nullptr) throw HostError("the host has no suite \"" + name + "\"");
  return *entry;
}
} // namespace

void Host::refuseSuite(const std::string& name) {
  Need(*impl_, name).refused = true;
}
void Host::answerNullSuite(const std::string& name) {
  Need(*impl_, name).answerNull = true;
}

void Host::failFunction(const std::string& suite, int index, ASErr code, int skip, int times) {
  // Checks the name before anything is stored. The basic suite is exempt because it may have no
  // entry yet.
  if (suite != kSPBasicSuite) Need(*impl_, suite);
  if (index < 0 || index >= static_cast<int>(kSuiteMaxEntries))
    throw HostError("no position " + std::to_string(index) + " in a suite");
  if (suite == kSPBasicSuite) {
    // The basic suite has no registry entry of its own; keep its failures in a hidden one.
    SuiteEntry* entry = impl_->suite(kSPBasicSuite);
    if (entry == nullptr) {
      SuiteEntry& hidden = impl_->suites.emplace_back();
      hidden.name = kSPBasicSuite;
      hidden.version = -1; // never acquirable
      impl_->suiteByName[hidden.name] = &hidden;
      entry = &hidden;
    }
    entry->failures[index] = Failure{code, skip, times};
    impl_->anyFailure = true;
    return;
  }
  // Replaces an earlier failure of the same function, together with what was left of its counters.
  Need(*impl_, suite).failures[index] = Failure{code, skip, times};
  impl_->anyFailure = true;
}

// Lifts refusals and null answers as well as failures. Hold counts and logs stay.
void Host::clearFailures() {
  for (SuiteEntry& entry : impl_->suites) {
    entry.failures.clear();
    entry.refused = false;
    entry.answerNull = false;
  }
  impl_->anyFailure = false;
}

const void* Host::suiteTable(const std::string& name) const {
  const SuiteEntry* entry = impl_->suite(name);
  // The hidden entry that failFunction may make has version -1 and is treated as absent here.
  if (entry == nullptr || entry->version < 0) throw HostError("the host has no suite \"" + name + "\"");
  return entry->slots;
}

int Host::heldCount(const std::string& name) const {
  const SuiteEntry* entry = impl_->suite(name);
  return entry ? entry->held : 0;
}

const std::vector<std::string>& Host::acquireLog() const {
  return impl_->acquireLog;
}
const std::vector<std::string>& Host::releaseLog() const {
  return impl_->releaseLog;
}

// ---- call log ----

const std::vector<CallRecord>& Host::callLog() const {
  std::vector<CallRecord>& records = impl_->callRecords;
  records.reserve(impl_->calls.size());
  for (std::size_t i = records.size(); i < impl_->calls.size(); ++i) {
    const LoggedCall& call = impl_->calls[i];
    records.push_back(CallRecord{call.suite, call.index, call.answer});
  }
  return records;
}

int Host::callCount(const std::string& suite, int index) const {
  int n = 0;
  for (const LoggedCall& call : impl_->calls) n += call.index == index && suite == call.suite;
  return n;
}

const std::vector<std::string>& Host::unexpectedCalls() const {
  return impl_->unexpected;
}

// The log and its converted cache must be emptied together, as callLog() takes the cache size as
// the index of the next call to convert.
void Host::clearCallLog() {
  impl_->calls.clear();
  impl_->callRecords.clear();
  impl_->unexpected.clear();
}

// ---- menus, notifiers, timers ----

namespace {
// What the handles of one kind still name, in the order they were made.
template <class Info, class Handle>
std::vector<Info> Live(const std::vector<Handle>& handles, const char* kind) {
  std::vector<Info> out;
  for (Handle handle : handles)
    if (auto* info = Lookup<Info>(handle, kind)) out.push_back(*info);
  return out;
}
} // namespace

std::vector<MenuGroupInfo> Host::menuGroups() const {
  return Live<MenuGroupInfo>(impl_->groups, kMenuGroupKind);
}

std::vector<MenuItemInfo> Host::menuItems() const {
  return Live<MenuItemInfo>(impl_->items, kMenuItemKind);
}

// Titles need not be unique: the first match in order of creation wins. The result is a copy and
// does not follow later changes.
std::optional<MenuItemInfo> Host::findMenuItem(const std::string& title) const {
  for (const MenuItemInfo& item : menuItems())
    if (item.title == title) return item;
  return std::nullopt;
}

std::vector<NotifierInfo> Host::notifiers() const {
  return Live<NotifierInfo>(impl_->notifiers, kNotifierKind);
}

std::vector<TimerInfo> Host::timers() const {
  return Live<TimerInfo>(impl_->timers, kTimerKind);
}

// ---- actions ----

const ActionValue* ActionValueBlock::find(ActionParamKeyID key) const {
  for (const auto& entry : values)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

// Setting a key again keeps its place in the order but starts the value afresh: an integer 5 set
// again as a boolean has integer 0 and boolean false until the caller fills it. The reference
// holds until another key is added.
ActionValue& ActionValueBlock::set(ActionParamKeyID key, ActionParamTypeID type) {
  for (auto& entry : values)
    if (entry.first == key) {
      entry.second = ActionValue{type};
      return entry.second;
    }
  values.emplace_back(key, ActionValue{type});
  return values.back().second;
}

std::vector<ActionEventInfo> Host::actionEvents() const {
  return impl_->events;
}

std::optional<ActionEventInfo> Host::findActionEvent(const std::string& name) const {
  for (const ActionEventInfo& event : impl_->events)
    if (event.name == name) return event;
  return std::nullopt;
}

void Host::setRecording(bool on) {
  impl_->recording = on;
}
bool Host::recording() const {
  return impl_->recording;
}
const std::vector<RecordedStep>& Host::recordedSteps() const {
  return impl_->steps;
}

AIActionParamValueRef Host::newValueBlock(const ActionValueBlock& values) {
  return NewHandle<AIActionParamValueRef>(kActionValueKind, std::make_shared<ActionValueBlock>(values));
}

// The answer of DisposeObject is dropped, so a block that is already gone does no harm beyond the
// stale count.
void Host::disposeValueBlock(AIActionParamValueRef value) {
  DisposeObject(value, kActionValueKind);
}

// Returns a copy, which stays valid after the block is disposed. A null handle throws as well.
ActionValueBlock Host::valueBlock(AIActionParamValueRef value) const {
  const ActionValueBlock* block = Lookup<ActionValueBlock>(value, kActionValueKind);
  if (block == nullptr) throw HostError("stale action value block");
  return *block;
}

// ---- preferences ----

std::optional<Preference> Host::preference(const std::string& prefix, const std::string& key) const {
  auto it = impl_->preferences.find({prefix, key});
  if (it == impl_->preferences.end()) return std::nullopt;
  return it->second;
}

void Host::setPreference(const std::string& prefix, const std::string& key, const Preference& value) {
  impl_->preferences[{prefix, key}] = value;
}

void Host::erasePreference(const std::string& prefix, const std::string& key) {
  impl_->preferences.erase({prefix, key});
}

std::map<std::pair<std::string, std::string>, Preference> Host::preferences() const {
  return impl_->preferences;
}

// ---- locale ----

void Host::setLocale(const std::string& name) {
  // A new name is given an id on the spot, so any text is accepted as a locale.
  impl_->localeID = name.empty() ? kAINoLocaleID : impl_->idForLocale(name);
}

void Host::setLocaleID(AILocaleID id) {
  impl_->localeID = id;
}

std::string Host::locale() const {
  const std::string* name = impl_->localeName(impl_->localeID);
  return name ? *name : std::string();
}

// ---- alerts and clock ----

const std::vector<std::string>& Host::alerts() const {
  return impl_->alerts;
}
void Host::clearAlerts() {
  impl_->alerts.clear();
}

// Freezing twice changes nothing, and there is no way back to real time.
void Host::freezeClock() {
  if (!impl_->clockFrozen) {
    // Must be read before the flag is set: with the flag on, clockMilliseconds() would answer the
    // old base and lose the time run so far.
    impl_->clockBase = clockMilliseconds();
    impl_->clockFrozen = true;
  }
}

// Stops the clock as a side effect. A clock that has run to 250 freezes at 250, and advancing by
// 100 makes it 350 until the next advance.
void Host::advanceClock(uint64_t milliseconds) {
  freezeClock();
  impl_->clockBase += milliseconds;
}

uint64_t Host::clockMilliseconds() const {
  if (impl_->clockFrozen) return impl_->clockBase;
  using namespace std::chrono;
  // steady_clock does not follow changes of the system time, so the running clock cannot jump
  // back.
  return impl_->clockBase +
         static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - impl_->clockStart).count());
}

// ---- objects ----

std::size_t Host::liveCount(const std::string& kind) const {
  // Uses find, so asking for an unknown kind answers 0 without adding a counter.
  auto it = impl_->liveByKind.find(kind);
  return it == impl_->liveByKind.end() ? 0 : it->second;
}

std::size_t Host::staleHandleCount() const {
  return impl_->stale;
}

} // namespace edgehost
