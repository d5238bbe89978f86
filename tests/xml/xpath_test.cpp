/*
 * Runs the XPath helpers on small documents and pins down what they give for a match, no match, a
 * null argument and a path that does not compile. Doc parses through ReadXMLText and owns the
 * tree, so node pointers taken from it are valid only while that Doc is in scope.
 */
#include <string>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "xmlutils.h"

namespace xml = telvar::plugins::xml;

namespace {

struct Doc {
  explicit Doc(const std::string& text) : doc(xml::ReadXMLText(text)) {}
  // xmlFreeDoc accepts null, so a text the reader refused needs no special case.
  ~Doc() { xmlFreeDoc(doc); }
  xmlDocPtr doc;
};

TEST(XPathValue, EmptyElementMatchesWithEmptyValue) {
  Doc d("<r><a></a><b/></r>");
  ASSERT_NE(d.doc, nullptr);
  // The old text shows that the call really overwrites the value; the true result is what tells an
  // empty element from a missing one.
  std::string value = "old";
  EXPECT_TRUE(xml::GetXMLValue(d.doc, "/r/a", value));
  EXPECT_EQ(value, "");
  value = "old";
  EXPECT_TRUE(xml::GetXMLValue(d.doc, "/r/b", value));
  EXPECT_EQ(value, "");
}

TEST(XPathValue, NoMatchIsFalseAndEmptiesTheValue) {
  Doc d("<r><a>x</a></r>");
  std::string value = "held before";
  EXPECT_FALSE(xml::GetXMLValue(d.doc, "/r/missing", value));
  EXPECT_EQ(value, "");
  value = "held before";
  EXPECT_FALSE(xml::GetXMLValue(nullptr, "/r/a", value));
  EXPECT_EQ(value, "");
}

TEST(XPathValue, OnlyTheElementsOwnTextWithEntitiesReplaced) {
  Doc d(
      "<!DOCTYPE r [<!ENTITY who \"Edgeloft\">]>"
      "<r><a> x<b>nested</b>y &amp; &who; </a><a>second</a></r>");
  ASSERT_NE(d.doc, nullptr);
  std::string value;
  EXPECT_TRUE(xml::GetXMLValue(d.doc, "/r/a", value));
  // " x" and "y & Edgeloft " are joined, the text inside b is skipped, and the second a adds
  // nothing.
  EXPECT_EQ(value, " xy & Edgeloft ");
}

TEST(XPathValue, PathThatDoesNotCompileGivesNothing) {
  Doc d("<r><a>x</a></r>");
  std::string value = "x";
  // The quote in o'neil closes the string literal early, which leaves an invalid expression.
  EXPECT_FALSE(xml::GetXMLValue(d.doc, "/r/a[@name='o'neil']", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(xml::GetXMLNodePtr(d.doc, "/r/["), nullptr);
  EXPECT_EQ(xml::GetXMLNodes(xmlDocGetRootElement(d.doc), "(("), nullptr);
}

TEST(XPathNode, FirstOfSeveralMatchesInDocumentOrder) {
  Doc d("<r><a id='1'/><x><a id='2'/></x><a id='3'/></r>");
  xmlNode* first = xml::GetXMLNodePtr(d.doc, "/r/a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(xml::getAttribute(first, "id"), "1");
  xmlNode* any = xml::GetXMLNodePtr(d.doc, "//a[@id='2']");
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(xml::getAttribute(any, "id"), "2");
  EXPECT_EQ(xml::GetXMLNodePtr(d.doc, "/r/none"), nullptr);
  EXPECT_EQ(xml::GetXMLNodePtr(nullptr, "/r"), nullptr);
}

TEST(XPathNodes, RelativePathStaysAmongTheNodesChildren) {
  Doc d(
      "<resource><language name='de'><res key='a'>1</res>"
      "<country name='AT'><res key='b'>2</res></country><res key='c'>3</res></language>"
      "</resource>");
  xmlNode* language = xml::GetXMLNodePtr(d.doc, "/resource/language");
  ASSERT_NE(language, nullptr);
  // A bare name looks at direct children only, so b, which sits under country, is left out and two
  // of the three entries remain.
  xmlXPathObjectPtr entries = xml::GetXMLNodes(language, "res");
  ASSERT_NE(entries, nullptr);
  ASSERT_NE(entries->nodesetval, nullptr);
  ASSERT_EQ(entries->nodesetval->nodeNr, 2);
  EXPECT_EQ(xml::getAttribute(entries->nodesetval->nodeTab[0], "key"), "a");
  EXPECT_EQ(xml::getAttribute(entries->nodesetval->nodeTab[1], "key"), "c");
  // The caller frees the result object; the nodes in it still belong to the document.
  xmlXPathFreeObject(entries);

  xmlXPathObjectPtr none = xml::GetXMLNodes(language, "missing");
  ASSERT_NE(none, nullptr);
  // No match still yields an object to free, and its node set may be null or empty, so check both
  // before reading nodeNr.
  EXPECT_TRUE(none->nodesetval == nullptr || none->nodesetval->nodeNr == 0);
  xmlXPathFreeObject(none);
  EXPECT_EQ(xml::GetXMLNodes(nullptr, "res"), nullptr);
}

TEST(XPathText, ContentKeepsSpacesAndNestedTextAttributeMayBeMissing) {
  Doc d("<r><res key='k&amp;q'>  lead <b>in</b> trail  </res></r>");
  xmlNode* res = xml::GetXMLNodePtr(d.doc, "/r/res");
  ASSERT_NE(res, nullptr);
  // Unlike GetXMLValue, getContent includes the text of nested elements.
  EXPECT_EQ(xml::getContent(res), "  lead in trail  ");
  EXPECT_EQ(xml::getAttribute(res, "key"), "k&q");
  // A missing attribute reads the same as an empty one.
  EXPECT_EQ(xml::getAttribute(res, "absent"), "");
  EXPECT_EQ(xml::getContent(nullptr), "");
  EXPECT_EQ(xml::getAttribute(nullptr, "key"), "");
  Doc e("<r/>");
  EXPECT_EQ(xml::getContent(xmlDocGetRootElement(e.doc)), "");
}

} // namespace
