#include "xmlutils.h"

#include <cstring>
#include <fstream>
#include <map>
#include <utility>

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace telvar {
namespace plugins {
namespace xml {

namespace {

const xmlChar* ToXml(const std::string& text) {
  return reinterpret_cast<const xmlChar*>(text.c_str());
}

void DiscardError(void*, xmlErrorPtr) {}

// libxml2 reports some failures (encoding conversion among them) through the thread's handler
// rather than the parser context's, so both are silenced while a document is being parsed.
class QuietErrors {
 public:
  QuietErrors() : savedHandler_(xmlStructuredError), savedContext_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(nullptr, DiscardError);
  }
  ~QuietErrors() { xmlSetStructuredErrorFunc(savedContext_, savedHandler_); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  xmlStructuredErrorFunc savedHandler_;
  void* savedContext_;
};

// Entity references stay in the tree and expand each time the text is read, so a small document
// can stand for gigabytes of text. These bounds are far above anything the plug-in's own files
// need and far below what would stall a read.
constexpr std::size_t kMaxExpandedEntityChars = 1u << 20;
constexpr std::size_t kMaxEntityReferences = 4096;

struct ExpansionCost {
  std::size_t chars = 0;
  std::size_t references = 0;

  void Add(const ExpansionCost& other) {
    chars = SaturatingAdd(chars, other.chars);
    references = SaturatingAdd(references, other.references);
  }
  bool TooLarge() const { return chars > kMaxExpandedEntityChars || references > kMaxEntityReferences; }
  static std::size_t SaturatingAdd(std::size_t a, std::size_t b) {
    return a > static_cast<std::size_t>(-1) - b ? static_cast<std::size_t>(-1) : a + b;
  }
};

class ExpansionCheck {
 public:
  explicit ExpansionCheck(xmlDocPtr doc) : doc_(doc) {}

  // False when the document's entity references would expand beyond the bounds, or loop. The
  // document's own text costs nothing: it is already there.
  bool Acceptable() {
    ExpansionCost total = ChildrenCost(doc_->children, 0, false);
    return !failed_ && !total.TooLarge();
  }

 private:
  static constexpr int kMaxDepth = 512;

  ExpansionCost NodeCost(xmlNodePtr node, int depth, bool expanded) {
    ExpansionCost cost;
    if (depth > kMaxDepth) {
      failed_ = true;
      return cost;
    }
    switch (node->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (expanded && node->content != nullptr)
          cost.chars = static_cast<std::size_t>(xmlStrlen(node->content));
        break;
      case XML_ENTITY_REF_NODE:
        // Its children pointer names the entity declaration, not content of its own.
        cost.references = 1;
        cost.Add(EntityCost(xmlGetDocEntity(doc_, node->name), depth + 1));
        break;
      case XML_ELEMENT_NODE:
        for (xmlAttrPtr attr = node->properties; attr != nullptr && !failed_; attr = attr->next)
          cost.Add(ChildrenCost(attr->children, depth + 1, expanded));
        cost.Add(ChildrenCost(node->children, depth + 1, expanded));
        break;
      default:
        break;
    }
    if (cost.TooLarge()) failed_ = true;
    return cost;
  }

  ExpansionCost ChildrenCost(xmlNodePtr first, int depth, bool expanded) {
    ExpansionCost cost;
    for (xmlNodePtr node = first; node != nullptr && !failed_; node = node->next)
      cost.Add(NodeCost(node, depth, expanded));
    return cost;
  }

  ExpansionCost EntityCost(xmlEntityPtr entity, int depth) {
    ExpansionCost cost;
    if (entity == nullptr) return cost;
    auto known = costs_.find(entity);
    if (known != costs_.end()) {
      if (known->second.inProgress) failed_ = true; // an entity that contains itself
      return known->second.cost;
    }
    costs_[entity].inProgress = true;
    if (entity->children != nullptr)
      cost = ChildrenCost(entity->children, depth, true);
    else if (entity->content != nullptr)
      cost.chars = static_cast<std::size_t>(xmlStrlen(entity->content));
    Memo& memo = costs_[entity];
    memo.inProgress = false;
    memo.cost = cost;
    return cost;
  }

  struct Memo {
    bool inProgress = false;
    ExpansionCost cost;
  };

  xmlDocPtr doc_;
  std::map<xmlEntityPtr, Memo> costs_;
  bool failed_ = false;
};

// Only internal general entities belong in the plug-in's documents; an external subset, an
// external entity or a parameter entity could only serve to make the reader look elsewhere.
bool DeclarationsAcceptable(xmlDocPtr doc) {
  if (doc->extSubset != nullptr) return false;
  xmlDtdPtr dtd = doc->intSubset;
  if (dtd == nullptr) return true;
  if (dtd->ExternalID != nullptr || dtd->SystemID != nullptr) return false;
  for (xmlNodePtr node = dtd->children; node != nullptr; node = node->next) {
    if (node->type == XML_ENTITY_DECL &&
        reinterpret_cast<xmlEntityPtr>(node)->etype != XML_INTERNAL_GENERAL_ENTITY)
      return false;
  }
  return true;
}

struct FreeParserContext {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

xmlDocPtr ParseBuffer(const char* data, std::size_t size, const char* url) {
  if (size > kMaxDocumentBytes) return nullptr;
  xmlInitParser();
  QuietErrors quiet;
  std::unique_ptr<xmlParserCtxt, FreeParserContext> context(xmlNewParserCtxt());
  if (context == nullptr) return nullptr;
  context->sax->serror = DiscardError;
  // A new context starts from the process-wide defaults (entity substitution, DTD loading,
  // validation, blank removal), and the option call below only adds to them: clear them first.
  context->options = 0;
  context->replaceEntities = 0;
  context->loadsubset = 0;
  context->validate = 0;
  context->pedantic = 0;
  context->keepBlanks = 1;
  // The blank-dropping default also swapped the handler for blank text; keeping the flag alone
  // would still lose a blank between two elements.
  context->sax->ignorableWhitespace = context->sax->characters;
  DocOwner doc(xmlCtxtReadMemory(context.get(), data, static_cast<int>(size), url, nullptr, XML_PARSE_NONET));
  context.reset();
  if (doc == nullptr) return nullptr;
  if (!DeclarationsAcceptable(doc.get()) || !ExpansionCheck(doc.get()).Acceptable()) return nullptr;
  return doc.release();
}

} // namespace

std::string TakeText(xmlChar* text) {
  const TextOwner owned(text);
  return owned != nullptr ? std::string(reinterpret_cast<const char*>(owned.get())) : std::string();
}

bool GetXMLValue(xmlDoc* doc, std::string xpath, std::string& value) {
  value.clear();
  xmlNode* node = GetXMLNodePtr(doc, std::move(xpath));
  if (node == nullptr) return false;
  value = TakeText(xmlNodeListGetString(doc, node->children, 1));
  return true;
}

xmlNode* GetXMLNodePtr(xmlDoc* doc, std::string xpath) {
  if (doc == nullptr) return nullptr;
  XPathContextOwner context(xmlXPathNewContext(doc));
  if (context == nullptr) return nullptr;
  XPathObjectOwner result(xmlXPathEvalExpression(ToXml(xpath), context.get()));
  if (result == nullptr || result->nodesetval == nullptr || result->nodesetval->nodeNr <= 0) return nullptr;
  return result->nodesetval->nodeTab[0];
}

xmlXPathObjectPtr GetXMLNodes(xmlNode* node, std::string xpath) {
  if (node == nullptr) return nullptr;
  XPathContextOwner context(xmlXPathNewContext(node->doc));
  if (context == nullptr) return nullptr;
  context->node = node;
  return xmlXPathEvalExpression(ToXml(xpath), context.get());
}

std::string getContent(xmlNode* node) {
  if (node == nullptr) return std::string();
  return TakeText(xmlNodeGetContent(node));
}

std::string getAttribute(xmlNode* node, std::string name) {
  if (node == nullptr) return std::string();
  return TakeText(xmlGetProp(node, ToXml(name)));
}

xmlDocPtr ReadXMLText(const std::string& text) {
  return ParseBuffer(text.c_str(), std::strlen(text.c_str()), nullptr);
}

xmlDocPtr ReadXMLFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return nullptr;
  std::string data;
  char chunk[65536];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    data.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (data.size() > kMaxDocumentBytes) return nullptr;
  }
  if (file.bad()) return nullptr;
  // The whole buffer: a file in a wide encoding holds NUL bytes.
  return ParseBuffer(data.data(), data.size(), path.c_str());
}

} // namespace xml
} // namespace plugins
} // namespace telvar
