/*
 * Defines the plug-in's global suite pointers and the table that pairs each of them with a host
 * suite's name and version. The framework walks gImportSuites at start-up and writes the acquired
 * suites through the addresses in its rows, after which the menu, preferences and dialog code call
 * the host through these globals. Until then the pointers defined here are null. Three rows fill
 * pointers the framework defines itself, so the table is longer than the list of definitions.
 */
#include "EdgeloftSuites.h"

// A pointer here can be used only once the table has been processed. RecordFinishAction still
// tests sAIActionManager for null before using it, while the preferences code dereferences
// sAIPreference directly and so relies on a completed start-up.
AIMenuSuite* sAIMenu = nullptr;
AIPreferenceSuite* sAIPreference = nullptr;
AIFoldersSuite* sAIFolders = nullptr;
AIArtSetSuite* sAIArtSet = nullptr;
AIArtSuite* sAIArt = nullptr;
AIPlacedSuite* sAIPlaced = nullptr;
AIRealMathSuite* sAIRealMath = nullptr;
AIRasterSuite* sAIRaster = nullptr;
AIRasterizeSuite* sAIRasterize = nullptr;
AIDocumentSuite* sAIDocument = nullptr;
AILayerSuite* sAILayer = nullptr;
AILayerListSuite* sAILayerList = nullptr;
AITransformArtSuite* sAITransformArt = nullptr;
AIPathSuite* sAIPath = nullptr;
AIPathStyleSuite* sAIPathStyle = nullptr;
AIUserSuite* sAIUser = nullptr;
AIActionManagerSuite* sAIActionManager = nullptr;
AITimerSuite* sAITimer = nullptr;
AISwatchListSuite* sAISwatch = nullptr;
AICustomColorSuite* sAICustomColor = nullptr;
AIShapeConstructionSuite* sAIShapeConstruction = nullptr;
AIGroupSuite* sAIGroup = nullptr;
AIMaskSuite* sAIMask = nullptr;
AIMaskFlattenerSuite* sAIMaskFlattener = nullptr;
AIBlockSuite* sAIBlock = nullptr;
AIDocumentViewSuite* sAIDocumentView = nullptr;
AIUndoSuite* sAIUndo = nullptr;
AISymbolSuite* sAISymbol = nullptr;
AIArtStyleSuite* sAIArtStyle = nullptr;
AIArtStyleParserSuite* sAIArtStyleParser = nullptr;
AIDictionarySuite* sAIDictionary = nullptr;
AIDictionaryIteratorSuite* sAIDictionaryIterator = nullptr;
AILiveEffectSuite* sAILiveEffect = nullptr;
AIPaintStyleSuite* sAIPaintStyle = nullptr;
AIColorConversionSuite* sAIColorConversion = nullptr;
AICropAreaSuite* sAICropArea = nullptr;
AIDocumentListSuite* sAIDocumentList = nullptr;
SPInterfaceSuite* sSPInterface = nullptr;
SPRuntimeSuite* sSPRuntime = nullptr;

// Takes the address of the global, not its value, since the suite is written into it later. The
// cast to void* drops the pointer's type, so the compiler cannot notice a row whose name belongs
// to one suite and whose global belongs to another: name, version and global have to be matched by
// hand.
#define IMPORT(name, version, global) \
  { name, version, static_cast<void*>(&global) }

// Acquired in this order after the framework's basic suites, released in the same order; every
// one is required, also those no code calls.
ImportSuite gImportSuites[] = {
    IMPORT(kAIMenuSuite, kAIMenuSuiteVersion, sAIMenu),
    IMPORT(kAIUnicodeStringSuite, kAIUnicodeStringSuiteVersion, sAIUnicodeString),
    IMPORT(kSPBlocksSuite, kSPBlocksSuiteVersion, sSPBlocks),
    IMPORT(kAIPreferenceSuite, kAIPreferenceSuiteVersion, sAIPreference),
    IMPORT(kAIFoldersSuiteName, kAIFoldersSuiteVersion, sAIFolders),
    IMPORT(kAIArtSetSuite, kAIArtSetSuiteVersion, sAIArtSet),
    IMPORT(kAIArtSuite, kAIArtSuiteVersion, sAIArt),
    IMPORT(kAIPlacedSuiteName, kAIPlacedSuiteVersion, sAIPlaced),
    IMPORT(kAIRealMathSuiteName, kAIRealMathSuiteVersion, sAIRealMath),
    IMPORT(kAIRasterSuiteName, kAIRasterSuiteVersion, sAIRaster),
    IMPORT(kAIRasterizeSuiteName, kAIRasterizeSuiteVersion, sAIRasterize),
    IMPORT(kAIDocumentSuite, kAIDocumentSuiteVersion, sAIDocument),
    IMPORT(kAILayerSuite, kAILayerSuiteVersion, sAILayer),
    IMPORT(kAILayerListSuiteName, kAILayerListSuiteVersion, sAILayerList),
    IMPORT(kAITransformArtSuite, kAITransformArtSuiteVersion, sAITransformArt),
    IMPORT(kAIFilePathSuite, kAIFilePathSuiteVersion, sAIFilePath),
    IMPORT(kAIPathSuite, kAIPathSuiteVersion, sAIPath),
    IMPORT(kAIPathStyleSuite, kAIPathStyleSuiteVersion, sAIPathStyle),
    IMPORT(kAIUserSuite, kAIUserSuiteVersion, sAIUser),
    IMPORT(kAIActionManagerSuite, kAIActionManagerSuiteVersion, sAIActionManager),
    IMPORT(kAITimerSuite, kAITimerSuiteVersion, sAITimer),
    IMPORT(kAISwatchListSuiteName, kAISwatchListSuiteVersion, sAISwatch),
    IMPORT(kAICustomColorSuite, kAICustomColorSuiteVersion, sAICustomColor),
    IMPORT(kAIShapeConstructionSuite, kAIShapeConstructionSuiteVersion, sAIShapeConstruction),
    IMPORT(kAIGroupSuiteName, kAIGroupSuiteVersion, sAIGroup),
    IMPORT(kAIMaskSuiteName, kAIMaskSuiteVersion, sAIMask),
    IMPORT(kAIMaskFlattenerSuiteName, kAIMaskFlattenerSuiteVersion, sAIMaskFlattener),
    IMPORT(kAIBlockSuiteName, kAIBlockSuiteVersion, sAIBlock),
    IMPORT(kAIDocumentViewSuiteName, kAIDocumentViewSuiteVersion, sAIDocumentView),
    IMPORT(kAIUndoSuite, kAIUndoSuiteVersion, sAIUndo),
    IMPORT(kAISymbolSuiteName, kAISymbolSuiteVersion, sAISymbol),
    IMPORT(kAIArtStyleSuiteName, kAIArtStyleSuiteVersion, sAIArtStyle),
    IMPORT(kAIArtStyleParserSuiteName, kAIArtStyleParserSuiteVersion, sAIArtStyleParser),
    IMPORT(kAIDictionarySuiteName, kAIDictionarySuiteVersion, sAIDictionary),
    IMPORT(kAIDictionaryIteratorSuiteName, kAIDictionaryIteratorSuiteVersion, sAIDictionaryIterator),
    IMPORT(kAILiveEffectSuiteName, kAILiveEffectSuiteVersion, sAILiveEffect),
    IMPORT(kAIPaintStyleSuite, kAIPaintStyleSuiteVersion, sAIPaintStyle),
    IMPORT(kAIColorConversionSuite, kAIColorConversionSuiteVersion, sAIColorConversion),
    IMPORT(kAICropAreaSuite, kAICropAreaSuiteVersion, sAICropArea),
    IMPORT(kAIDocumentListSuiteName, kAIDocumentListSuiteVersion, sAIDocumentList),
    IMPORT(kSPInterfaceSuiteName, kSPInterfaceSuiteVersion, sSPInterface),
    IMPORT(kSPRuntimeSuiteName, kSPRuntimeSuiteVersion, sSPRuntime),
    {nullptr, 0, nullptr},
};

// The 39 pointers defined above and the framework's sAIUnicodeString, sSPBlocks and sAIFilePath
// make 42 rows, and the closing null row makes 43. A new suite needs its definition here, its
// extern line in the header, its row before the null row, and this number raised, or the build
// stops.
static_assert(sizeof gImportSuites / sizeof gImportSuites[0] == 43, "42 suites and the end mark");
