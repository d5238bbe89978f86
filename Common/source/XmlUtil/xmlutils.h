#pragma once

// XPath queries over libxml2 documents, each answered in one call, and the one way the plug-in
// turns outside text into a libxml2 document.

#include <cstddef>
#include <memory>
#include <string>

#include <libxml/tree.h>
#include <libxml/xmlmemory.h>
#include <libxml/xpath.h>

namespace telvar {
namespace plugins {
namespace xml {

// Owners of what libxml2 hands out: each frees its object with libxml2's own function, on every
// path out of the scope that holds it.
struct FreeDoc {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct FreeXPathObject {
  void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
struct FreeXPathContext {
  void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct FreeText {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using DocOwner = std::unique_ptr<xmlDoc, FreeDoc>;
using XPathObjectOwner = std::unique_ptr<xmlXPathObject, FreeXPathObject>;
using XPathContextOwner = std::unique_ptr<xmlXPathContext, FreeXPathContext>;
using TextOwner = std::unique_ptr<xmlChar, FreeText>;

// A copy of a text libxml2 handed out, which is then freed; empty for null.
std::string TakeText(xmlChar* text);

// The text children of the first node at an absolute path (entity references replaced; nested
// elements not included). Empties value first; true when the path matched at least one node,
// also when that node holds no text.
bool GetXMLValue(xmlDoc* doc, std::string xpath, std::string& value);

// The first node at a path, or null. The node belongs to the document.
xmlNode* GetXMLNodePtr(xmlDoc* doc, std::string xpath);

// The nodes at a path evaluated from node ("res" = node's child elements named res). The caller
// frees the result with xmlXPathFreeObject; null for a null node or a path that does not compile.
xmlXPathObjectPtr GetXMLNodes(xmlNode* node, std::string xpath);

// All text inside the node and its descendants, white space kept; empty when there is none.
std::string getContent(xmlNode* node);

// The value of the attribute called name; empty when it is missing.
std::string getAttribute(xmlNode* node, std::string name);

// Largest text or file that ReadXMLText and ReadXMLFile accept.
constexpr std::size_t kMaxDocumentBytes = 16u << 20;

// Parses outside text into a document, or answers null when it is not a well-formed document the
// plug-in can use. Whatever libxml2's process-wide defaults are, nothing outside the text is ever
// read: no external DTD, no external entity, no network. Internal entities declared in the
// document's own DTD are kept and expand when the text is read, but a document whose expanded text
// would be unreasonably larger than itself, or that declares external or parameter entities, is
// refused. libxml2's own error messages are not printed: callers report failure their own way.
// The text is read up to its first NUL character. The caller frees the result with xmlFreeDoc.
xmlDocPtr ReadXMLText(const std::string& text);

// The same for a file, read by this function itself (never through libxml2's entity loaders).
// A missing, unreadable or oversized file gives null.
xmlDocPtr ReadXMLFile(const std::string& path);

} // namespace xml
} // namespace plugins
} // namespace telvar
