// The plug-in's host suites: every suite of gImportSuites, filled by the framework at start-up.
#pragma once

#include "framework/SuiteTables.h"

extern AIMenuSuite* sAIMenu;
extern AIPreferenceSuite* sAIPreference;
extern AIFoldersSuite* sAIFolders;
extern AIArtSetSuite* sAIArtSet;
extern AIArtSuite* sAIArt;
extern AIPlacedSuite* sAIPlaced;
extern AIRealMathSuite* sAIRealMath;
extern AIRasterSuite* sAIRaster;
extern AIRasterizeSuite* sAIRasterize;
extern AIDocumentSuite* sAIDocument;
extern AILayerSuite* sAILayer;
extern AILayerListSuite* sAILayerList;
extern AITransformArtSuite* sAITransformArt;
extern AIPathSuite* sAIPath;
extern AIPathStyleSuite* sAIPathStyle;
extern AIUserSuite* sAIUser;
extern AIActionManagerSuite* sAIActionManager;
extern AITimerSuite* sAITimer;
extern AISwatchListSuite* sAISwatch;
extern AICustomColorSuite* sAICustomColor;
extern AIShapeConstructionSuite* sAIShapeConstruction;
extern AIGroupSuite* sAIGroup;
extern AIMaskSuite* sAIMask;
extern AIMaskFlattenerSuite* sAIMaskFlattener;
extern AIBlockSuite* sAIBlock;
extern AIDocumentViewSuite* sAIDocumentView;
extern AIUndoSuite* sAIUndo;
extern AISymbolSuite* sAISymbol;
extern AIArtStyleSuite* sAIArtStyle;
extern AIArtStyleParserSuite* sAIArtStyleParser;
extern AIDictionarySuite* sAIDictionary;
extern AIDictionaryIteratorSuite* sAIDictionaryIterator;
extern AILiveEffectSuite* sAILiveEffect;
extern AIPaintStyleSuite* sAIPaintStyle;
extern AIColorConversionSuite* sAIColorConversion;
extern AICropAreaSuite* sAICropArea;
extern AIDocumentListSuite* sAIDocumentList;
extern SPInterfaceSuite* sSPInterface;
extern SPRuntimeSuite* sSPRuntime;
// Defined by the framework (its wrapper classes use them), filled through this table too:
// sAIUnicodeString, sSPBlocks, sAIFilePath. The framework's basic suites: sSPAccess, sSPPlugins,
// sAINotifier, sAIAppContext, sADMBasic, sAIStringFormatUtils.
