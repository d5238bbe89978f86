// Art styles and their parser. A style is a value of the host's own (an opacity and an appearance,
// see ArtStyle in the document model): the host keeps one handle per distinct style for as long as
// it lives, as styles belong to the host and nobody disposes them. Parsers are the plug-in's to
// dispose and count as live "styleParser" objects.
#include "../src/HostImpl.h"
#include "DocumentSuites.h"
#include "suites/ArtStyleSuites.h"

namespace edgehost {
namespace {

const char* const kStyleKind = "artStyle";
const char* const kParserKind = "styleParser";

struct StyleState {
  std::vector<std::pair<ArtStyle, AIArtStyleHandle>> styles;
};

struct Parser {
  ArtStyle parsed; // the plain style until a style is parsed
};

AIArtStyleHandle StyleHandle(const ArtStyle& style) {
  auto& styles = Host::current().extension<StyleState>().styles;
  for (const auto& [known, handle] : styles)
    if (known == style) return handle;
  AIArtStyleHandle handle = NewHandle<AIArtStyleHandle>(kStyleKind, std::make_shared<ArtStyle>(style));
  styles.emplace_back(style, handle);
  return handle;
}

AIErr GetArtStyle(AIArtHandle art, AIArtStyleHandle* style) {
  EDGEHOST_ENTER(kAIArtStyleSuite, 1);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a, style)) return e;
  *style = StyleHandle(styleOf(*a));
  return kNoErr;
}

AIErr SetArtStyle(AIArtHandle art, AIArtStyleHandle style) {
  EDGEHOST_ENTER(kAIArtStyleSuite, 6);
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  AIErr error;
  const ArtStyle* s = FindGivenObject<ArtStyle>(style, kStyleKind, error);
  if (error) return error;
  return Guarded([&] {
    setStyleOf(*a, *s);
    return kNoErr;
  });
}

// Art without an appearance stays as it is, and a clip path only loses its appearance; other art
// is replaced by plain art in its place, so its handle goes stale.
AIErr ExpandArtStyle(AIArtHandle art) {
  EDGEHOST_ENTER(kAIArtStyleSuite, 25);
  Document* doc = CurrentDocument();
  if (!doc) return kCantHappenErr;
  Art* a = ArtOf(art);
  if (AIErr e = CheckHandle(art, a)) return e;
  return Guarded([&] {
    const std::vector<ObjectId> touched = IdsUnder(*a);
    doc->expandAppearance(a);
    ForgetDeadHandles(touched);
    return kNoErr;
  });
}

AIErr NewParser(AIStyleParser* parser) {
  EDGEHOST_ENTER(kAIArtStyleParserSuite, 0);
  if (!parser) return kBadParameterErr;
  *parser = NewHandle<AIStyleParser>(kParserKind, std::make_shared<Parser>());
  return kNoErr;
}

AIErr DisposeParser(AIStyleParser parser) {
  EDGEHOST_ENTER(kAIArtStyleParserSuite, 1);
  return DisposeUnlessNull(parser, kParserKind);
}

AIErr ParseStyle(AIStyleParser parser, AIArtStyleHandle style) {
  EDGEHOST_ENTER(kAIArtStyleParserSuite, 2);
  AIErr error;
  Parser* p = FindGivenObject<Parser>(parser, kParserKind, error);
  if (error) return error;
  const ArtStyle* s = FindGivenObject<ArtStyle>(style, kStyleKind, error);
  if (error) return error;
  p->parsed = *s;
  return kNoErr;
}

// The counts answer a number, not an error code: 0 for a null or stale parser.
const Appearance* Parsed(AIStyleParser parser) {
  Parser* p = parser ? Lookup<Parser>(parser, kParserKind) : nullptr;
  return p ? &p->parsed.appearance : nullptr;
}

int32_t CountPreEffects(AIStyleParser parser) {
  Note(kAIArtStyleParserSuite, 5);
  const Appearance* a = Parsed(parser);
  return a ? static_cast<int32_t>(a->before.size()) : 0;
}

int32_t CountPostEffects(AIStyleParser parser) {
  Note(kAIArtStyleParserSuite, 6);
  const Appearance* a = Parsed(parser);
  return a ? static_cast<int32_t>(a->after.size()) : 0;
}

// Only the paint fields beyond a path's own fill and stroke: plain art counts none.
int32_t CountPaintFields(AIStyleParser parser) {
  Note(kAIArtStyleParserSuite, 7);
  const Appearance* a = Parsed(parser);
  return a ? static_cast<int32_t>(a->paint.size()) : 0;
}

AIErr CreateNewStyle(AIStyleParser parser, AIArtStyleHandle* style) {
  EDGEHOST_ENTER(kAIArtStyleParserSuite, 30);
  AIErr error;
  Parser* p = FindGivenObject<Parser>(parser, kParserKind, error);
  if (error) return error;
  if (!style) return kBadParameterErr;
  *style = StyleHandle(p->parsed);
  return kNoErr;
}

} // namespace
} // namespace edgehost

EDGEHOST_SUITE(AIArtStyleSuite, kAIArtStyleSuite) {
  using namespace edgehost;
  suite.GetArtStyle = GetArtStyle;
  suite.SetArtStyle = SetArtStyle;
  suite.ExpandArtStyle = ExpandArtStyle;
}

EDGEHOST_SUITE(AIArtStyleParserSuite, kAIArtStyleParserSuite) {
  using namespace edgehost;
  suite.NewParser = NewParser;
  suite.DisposeParser = DisposeParser;
  suite.ParseStyle = ParseStyle;
  suite.CountPreEffects = CountPreEffects;
  suite.CountPostEffects = CountPostEffects;
  suite.CountPaintFields = CountPaintFields;
  suite.CreateNewStyle = CreateNewStyle;
}
