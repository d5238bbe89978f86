// The XML form of the bleed and grommet settings and of colours, as kept in the user's defaults.
// The readers start from the record's defaults and never fail: what is missing or unreadable
// takes the value the form prescribes for it.

#include <cmath>
#include <cstdint>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <locale.h>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "TELVAR_FinishingParameters.h"
#include "xmlutils.h"

namespace telvar_fl {

namespace {

namespace xml = telvar::plugins::xml;

// libxml2 works on unsigned bytes. The cast changes only the pointer type and copies nothing, so
// the result is valid only as long as text is.
const xmlChar* X(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// The C library formats numbers after the process's locale (a toolkit may set it from the user's
// environment); stored documents must read the same everywhere. While one lives, this thread
// formats as in the "C" locale.
class ClassicNumbers {
 public:
  // uselocale returns the locale it replaces, and that is what the destructor puts back. If
  // newlocale failed, nothing is switched and previous_ stays null, so the destructor has nothing
  // to undo.
  ClassicNumbers() : previous_(Classic() != nullptr ? uselocale(Classic()) : nullptr) {}
  ~ClassicNumbers() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  // A copy would put the old locale back a second time, possibly while another guard on the thread
  // still needs the "C" locale.
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

 private:
  // The locale object is created once, on first use, and is never freed, so all guards share it
  // and none may release it.
  static locale_t Classic() {
    static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return classic;
  }
  locale_t previous_;
};

// Gives the words true and false, the spelling that ReadBoolean and the add attribute of a grommet
// side are compared with.
std::string BooleanText(bool value) {
  return xml::TakeText(xmlXPathCastBooleanToString(value ? 1 : 0));
}

// Writes eight significant digits, not eight decimals: 1234.56789 becomes 1234.5679, and 123456789
// goes to exponent form as 1.2345679e+08. The classic locale is set on the stream itself because a
// new stream takes the global C++ locale, which may use a decimal comma or group the digits.
std::string LengthText(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(8);
  out << value;
  return out.str();
}

// Colour components go through libxml2's own number formatting, not through LengthText. That
// formatting relies on the C library, so the guard has to be alive during the call.
std::string ComponentText(double value) {
  ClassicNumbers classic;
  return xml::TakeText(xmlXPathCastNumberToString(value));
}

// Follows the XPath rules for numbers: blanks around the number are allowed, the decimal point is
// a dot whatever the locale, and a text that is no number, the empty one included, gives NaN.
double Number(const std::string& text) {
  xmlInitParser(); // until libxml2 is initialised, a non-number reads as 0 instead of NaN
  return xmlXPathCastStringToNumber(X(text.c_str()));
}

// xmlNewTextChild escapes the characters reserved in XML, so the text may contain an ampersand or
// an angle bracket. Children are appended, so the order of the calls is the order in the document.
void AddTextChild(xmlNodePtr parent, const char* name, const std::string& text) {
  xmlNewTextChild(parent, nullptr, X(name), X(text.c_str()));
}

// A colour, in an element of the given name.
void AddColorChild(xmlNodePtr parent, const char* name, const telvar_fl::Color& color) {
  // Builds two levels: a holder such as FillColor, and one Color element inside it.
  // Color::FromXMLNode expects that holder and searches its children. xmlAddChild hands each node
  // to its parent, so the document ends up owning both.
  xmlNodePtr holder = xmlNewNode(nullptr, X(name));
  xmlAddChild(holder, telvar_fl::Color::GetXMLNode(color));
  xmlAddChild(parent, holder);
}

// xmlNewProp copies the value, so a temporary string is fine. It does not look for an attribute of
// the same name, so add each name only once per node.
void AddAttribute(xmlNodePtr node, const char* name, const std::string& value) {
  xmlNewProp(node, X(name), X(value.c_str()));
}

// Tests presence only. An attribute with an empty text counts as present, so in the readers below
// it replaces the default instead of keeping it.
bool HasAttribute(xmlNodePtr node, const char* name) {
  return xmlHasProp(node, X(name)) != nullptr;
}

// The dump's layout follows thread-wide libxml2 settings that another component may have changed;
// the documents are always written with two-space indentation and empty elements in short form.
class PlainLayout {
 public:
  // The initialiser list runs before the body, so the three settings are saved before they are
  // overwritten.
  PlainLayout()
      : indent_(xmlIndentTreeOutput), indentString_(xmlTreeIndentString), noEmptyTags_(xmlSaveNoEmptyTags) {
    xmlIndentTreeOutput = 1;
    xmlTreeIndentString = "  ";
    xmlSaveNoEmptyTags = 0;
  }
  // Puts the settings back for other users of libxml2 on this thread. The indent string is a
  // borrowed pointer that is handed back, not freed.
  ~PlainLayout() {
    xmlIndentTreeOutput = indent_;
    xmlTreeIndentString = indentString_;
    xmlSaveNoEmptyTags = noEmptyTags_;
  }
  PlainLayout(const PlainLayout&) = delete;
  PlainLayout& operator=(const PlainLayout&) = delete;

 private:
  int indent_;
  const char* indentString_;
  int noEmptyTags_;
};

// Gives the document as text and leaves the document with its owner. When the dump fails, buffer
// stays null and the result is an empty string.
std::string Dump(const xml::DocOwner& doc) {
  xmlChar* buffer = nullptr;
  int size = 0;
  {
    // The inner scope limits the changed layout to the dump itself. The final argument 1 asks for
    // formatted output, which libxml2 indents only while xmlIndentTreeOutput is set, so the guard
    // must come first.
    PlainLayout layout;
    xmlDocDumpFormatMemory(doc.get(), &buffer, &size, 1);
  }
  // The dump allocates the buffer and leaves freeing it to the caller, so an owner takes it before
  // the string is built.
  const xml::TextOwner dumped(buffer);
  std::string result;
  if (dumped != nullptr)
    result.assign(reinterpret_cast<const char*>(dumped.get()), static_cast<std::size_t>(size));
  return result;
}

// The document takes over the root node, so *root is a borrowed pointer. It is valid only while
// the returned owner lives, and callers must keep that owner until they have finished adding
// children.
xml::DocOwner NewDocument(const char* rootName, xmlNodePtr* root) {
  xml::DocOwner doc(xmlNewDoc(X("1.0")));
  *root = xmlNewNode(nullptr, X(rootName));
  xmlDocSetRootElement(doc.get(), *root);
  return doc;
}

// Parses a stored document; a text that does not parse is reported the way the callers of the
// readers expect and gives null.
xml::DocOwner ParseStored(const std::string& text) {
  xml::DocOwner doc(xml::ReadXMLText(text));
  // The message is only a report; the readers turn the null into a record of plain defaults.
  if (doc == nullptr) std::cerr << "Error: unable to parse xmlStr\"" << std::endl;
  return doc;
}

// Only the exact text true counts. Other spellings and a missing element read as false, so an
// absent setting is switched off whatever the record's default is.
bool ReadBoolean(xmlDocPtr doc, const std::string& path) {
  std::string value;
  return xml::GetXMLValue(doc, path, value) && value == "true";
}

// The field takes the number at path when the element exists, and keeps its value otherwise.
void ReadLength(xmlDocPtr doc, const std::string& path, double* field) {
  // Only a missing element keeps the default. An element whose text is no number stores the NaN
  // that Number gives.
  std::string value;
  if (xml::GetXMLValue(doc, path, value)) *field = Number(value);
}

// A stored count truncated to the 32-bit range; a text that is no number leaves the count as it
// was, like a missing attribute.
void ReadCount(const std::string& text, std::uint32_t* field) {
  double value = Number(text);
  // NaN has to be caught first: it fails both comparisons below and would reach the cast, where
  // its conversion to an integer is undefined. The bounds keep the cast defined for the rest: -3
  // gives 0, 12.9 gives 12, and 5000000000 gives 4294967295.
  if (std::isnan(value)) return;
  if (value <= 0.0)
    *field = 0;
  else if (value >= 4294967295.0)
    *field = 4294967295u;
  else
    *field = static_cast<std::uint32_t>(value);
}

// These names become the element names of the four sides, and FromXML looks up the same words, so
// both places must change together. A value outside the enumeration gives null, which
// GetGrommetPlacementNode checks for.
const char* DirectionName(GrommetMarkParameters::Direction direction) {
  switch (direction) {
    case GrommetMarkParameters::TOP:
      return "Top";
    case GrommetMarkParameters::BOTTOM:
      return "Bottom";
    case GrommetMarkParameters::LEFT:
      return "Left";
    case GrommetMarkParameters::RIGHT:
      return "Right";
  }
  return nullptr;
}

// The record keeps a side's inset apart from its other settings, so this returns the one and sets
// *inset to the other. Both point into *params: writing through them changes the record, and they
// are valid only as long as it is. For a value outside the enumeration the result is null and
// *inset is left alone.
GrommetMarkParameters::GrommetPlacement* Placement(GrommetMarkParameters* params,
                                                   GrommetMarkParameters::Direction direction,
                                                   double** inset) {
  switch (direction) {
    case GrommetMarkParameters::TOP:
      *inset = &params->TopInset;
      return &params->Top;
    case GrommetMarkParameters::BOTTOM:
      *inset = &params->BottomInset;
      return &params->Bottom;
    case GrommetMarkParameters::LEFT:
      *inset = &params->LeftInset;
      return &params->Left;
    case GrommetMarkParameters::RIGHT:
      *inset = &params->RightInset;
      return &params->Right;
  }
  return nullptr;
}

// A colour read from a document may carry 0-255 values for gray and RGB and percentages for CMYK;
// a value of exactly 1 is a fraction.
double Scaled(double value, double full) {
  // Each value is judged by itself: 51 of 255 becomes 0.2, 50 of 100 becomes 0.5, and 0.3 stays
  // 0.3. Negative values and NaN fail the comparison and pass through unchanged.
  return value > 1.0 ? value / full : value;
}

// Lets the cs attribute choose the space and replaces components and space together, so their
// number always fits. A cs that matches no branch leaves the colour as it was. Only the custom
// branch touches the name.
void ApplyColorElement(xmlNodePtr element, Color* color) {
  const std::string space = xml::getAttribute(element, "cs");
  if (space == "g") {
    double gray = HasAttribute(element, "g") ? Number(xml::getAttribute(element, "g")) : 0.0;
    color->components.assign(1, Scaled(gray, 255.0));
    color->space = Color::GRAY;
  } else if (space == "rgb") {
    static const char* const names[] = {"r", "g", "b"};
    std::vector<double> values(3, 0.0);
    // All or nothing: if one of the three attributes is missing, all three values stay 0 and the
    // colour is black, not a mix of stored and assumed values.
    if (HasAttribute(element, "r") && HasAttribute(element, "g") && HasAttribute(element, "b")) {
      for (int i = 0; i < 3; ++i) values[i] = Scaled(Number(xml::getAttribute(element, names[i])), 255.0);
    }
    color->components = values;
    color->space = Color::RGB;
  } else if (space == "cmyk") {
    static const char* const names[] = {"c", "m", "y", "k"};
    std::vector<double> values(4, 0.0);
    // The same rule for four inks. Here four zeros mean no ink at all, so an incomplete CMYK
    // colour reads as white, not black.
    if (HasAttribute(element, "c") && HasAttribute(element, "m") && HasAttribute(element, "y") &&
        HasAttribute(element, "k")) {
      for (int i = 0; i < 4; ++i) values[i] = Scaled(Number(xml::getAttribute(element, names[i])), 100.0);
    }
    color->components = values;
    color->space = Color::CMYK;
  } else if (space == "custom") {
    // The tint bypasses Scaled and is kept as stored, just as GetXMLNode writes it.
    double tint = HasAttribute(element, "tint") ? Number(xml::getAttribute(element, "tint")) : 0.0;
    color->components.assign(1, tint);
    color->name = xml::getAttribute(element, "name");
    color->space = Color::CUSTOM;
  }
}

} // namespace

// ---- Colour ----

xmlNodePtr Color::GetXMLNode(Color color) {
  // The new node belongs to no document yet. The caller has to attach it, as AddColorChild does,
  // or free it.
  xmlNodePtr node = xmlNewNode(nullptr, X("Color"));
  // A colour with fewer components than its space needs is filled up with 0: an RGB colour holding
  // only 0.5 is written as 0.5, 0, 0. Surplus components are not written.
  auto component = [&color](std::size_t i) {
    return ComponentText(i < color.components.size() ? color.components[i] : 0.0);
  };
  switch (color.space) {
    case GRAY:
      AddAttribute(node, "g", component(0));
      AddAttribute(node, "cs", "g");
      break;
    case RGB:
      AddAttribute(node, "r", component(0));
      AddAttribute(node, "g", component(1));
      AddAttribute(node, "b", component(2));
      AddAttribute(node, "cs", "rgb");
      break;
    case CMYK:
      AddAttribute(node, "c", component(0));
      AddAttribute(node, "m", component(1));
      AddAttribute(node, "y", component(2));
      AddAttribute(node, "k", component(3));
      AddAttribute(node, "cs", "cmyk");
      break;
    case CUSTOM:
      // Only a custom colour stores its name; for the other spaces a name is lost when the colour
      // is written and read back.
      AddAttribute(node, "name", color.name);
      AddAttribute(node, "tint", component(0));
      AddAttribute(node, "cs", "custom");
      break;
    default:
      AddAttribute(node, "cs", "");
      break;
  }
  return node;
}

// Takes the element that holds the Color element, not the Color element itself. A null parent
// gives the default colour, so the readers can pass on the result of a lookup unchecked. With
// several usable children, the last one decides the space and the components.
Color Color::FromXMLNode(xmlNode* parent) {
  Color color;
  if (parent == nullptr) return color;
  for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
    // The type is checked because the indentation between elements is parsed into text nodes,
    // which are children too.
    if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, X("Color")) && HasAttribute(child, "cs"))
      ApplyColorElement(child, &color);
  }
  return color;
}

// ---- Bleed ----

std::string BleedParameters::GetXML(BleedParameters params) {
  xmlNodePtr root = nullptr;
  const xml::DocOwner doc = NewDocument("BleedParameters", &root);
  // FromXML finds each value by its path, so the names here must match the ones there, while the
  // order matters only for the look of the document.
  AddTextChild(root, "AddTopBleed", BooleanText(params.AddTopBleed));
  AddTextChild(root, "AddBottomBleed", BooleanText(params.AddBottomBleed));
  AddTextChild(root, "AddLeftBleed", BooleanText(params.AddLeftBleed));
  AddTextChild(root, "AddRightBleed", BooleanText(params.AddRightBleed));
  AddTextChild(root, "Locked", BooleanText(params.Locked));
  // The flag is stored as true only together with the mirrored fill. With any other style a set
  // flag is written as false, and it does not come back when the document is read.
  AddTextChild(root, "Rasterize", BooleanText(params.Rasterize && params.FillStyle == MIRRORED));
  AddTextChild(root, "TopOffset", LengthText(params.TopOffset));
  AddTextChild(root, "BottomOffset", LengthText(params.BottomOffset));
  AddTextChild(root, "LeftOffset", LengthText(params.LeftOffset));
  AddTextChild(root, "RightOffset", LengthText(params.RightOffset));
  // COLORED is also the fallback for a value outside the enumeration, so the element is written in
  // every case.
  const char* style = "COLORED";
  switch (params.FillStyle) {
    case MIRRORED:
      style = "MIRRORED";
      break;
    case DUPLICATED:
      style = "DUPLICATED";
      break;
    case NONE:
      style = "NONE";
      break;
    default:
      break;
  }
  AddTextChild(root, "FillStyle", style);
  AddColorChild(root, "FillColor", params.FillColor);
  AddTextChild(root, "AddFoldMarks", BooleanText(params.AddFoldMarks));
  AddTextChild(root, "AddTrimMarks", BooleanText(params.AddTrimMarks));
  AddTextChild(root, "AddCornerMarks", BooleanText(params.AddCornerMarks));
  return Dump(doc);
}

BleedParameters BleedParameters::FromXML(std::string text) {
  BleedParameters params;
  const xml::DocOwner stored = ParseStored(text);
  // Only a text that does not parse leaves all defaults in place. Once it parses, a missing
  // element acts by type: a boolean turns false, while a length keeps its default.
  if (stored == nullptr) return params;
  xmlDocPtr doc = stored.get();
  const std::string root = "/BleedParameters/";
  params.AddTopBleed = ReadBoolean(doc, root + "AddTopBleed");
  params.AddBottomBleed = ReadBoolean(doc, root + "AddBottomBleed");
  params.AddLeftBleed = ReadBoolean(doc, root + "AddLeftBleed");
  params.AddRightBleed = ReadBoolean(doc, root + "AddRightBleed");
  params.Locked = ReadBoolean(doc, root + "Locked");
  params.Rasterize = ReadBoolean(doc, root + "Rasterize");
  params.AddFoldMarks = ReadBoolean(doc, root + "AddFoldMarks");
  params.AddTrimMarks = ReadBoolean(doc, root + "AddTrimMarks");
  params.AddCornerMarks = ReadBoolean(doc, root + "AddCornerMarks");
  ReadLength(doc, root + "TopOffset", &params.TopOffset);
  ReadLength(doc, root + "BottomOffset", &params.BottomOffset);
  ReadLength(doc, root + "LeftOffset", &params.LeftOffset);
  ReadLength(doc, root + "RightOffset", &params.RightOffset);

  std::string style;
  // A known name selects its style and any other text gives NONE, whereas a missing element gives
  // COLORED.
  if (xml::GetXMLValue(doc, root + "FillStyle", style)) {
    if (style == "MIRRORED")
      params.FillStyle = MIRRORED;
    else if (style == "DUPLICATED")
      params.FillStyle = DUPLICATED;
    else if (style == "COLORED")
      params.FillStyle = COLORED;
    else
      params.FillStyle = NONE;
  } else {
    params.FillStyle = COLORED;
  }

  // A missing colour element reads as the plain default colour, not the record's white.
  params.FillColor = Color::FromXMLNode(xml::GetXMLNodePtr(doc, root + "FillColor"));
  return params;
}

// ---- Grommets ----

xmlNodePtr GrommetMarkParameters::GetGrommetPlacementNode(Direction direction,
                                                          GrommetMarkParameters* params) {
  const char* name = DirectionName(direction);
  double* inset = nullptr;
  const GrommetPlacement* placement = params != nullptr ? Placement(params, direction, &inset) : nullptr;
  // Placement sets inset whenever it returns a side, so this check also covers the dereference
  // below. It comes before the node is created, so an early return leaves nothing to free.
  if (name == nullptr || placement == nullptr) return nullptr;
  xmlNodePtr node = xmlNewNode(nullptr, X(name));
  AddAttribute(node, "add", BooleanText(placement->add));
  AddAttribute(node, "inset", LengthText(*inset));
  // Every style other than SPACING is stored as NUMBER, and SetGrommetPlacementNode reads any
  // other text as NUMBER too.
  AddAttribute(node, "style", placement->style == SPACING ? "SPACING" : "NUMBER");
  AddAttribute(node, "spacing", LengthText(placement->spacing));
  AddAttribute(node, "number", std::to_string(placement->number));
  return node;
}

void GrommetMarkParameters::SetGrommetPlacementNode(xmlNode* node, GrommetMarkParameters* params,
                                                    Direction direction) {
  // FromXML passes its lookup results on unchecked, so a null node is accepted and leaves that
  // side at its defaults. Each attribute is handled by itself too: one that is present replaces
  // its field, one that is absent leaves it.
  if (node == nullptr || params == nullptr) return;
  double* inset = nullptr;
  GrommetPlacement* placement = Placement(params, direction, &inset);
  if (placement == nullptr) return;
  if (HasAttribute(node, "add")) placement->add = xml::getAttribute(node, "add") == "true";
  if (HasAttribute(node, "inset")) *inset = Number(xml::getAttribute(node, "inset"));
  if (HasAttribute(node, "style"))
    placement->style = xml::getAttribute(node, "style") == "SPACING" ? SPACING : NUMBER;
  if (HasAttribute(node, "spacing")) placement->spacing = Number(xml::getAttribute(node, "spacing"));
  // ReadCount keeps the old number when the text is unreadable. The inset and the spacing above
  // have no such check and take what Number gives.
  if (HasAttribute(node, "number")) ReadCount(xml::getAttribute(node, "number"), &placement->number);
}

std::string GrommetMarkParameters::GetXML(GrommetMarkParameters params) {
  xmlNodePtr root = nullptr;
  const xml::DocOwner doc = NewDocument("GrommetParameters", &root);
  AddTextChild(root, "LeftRightLocked", BooleanText(params.LeftRightLocked));
  AddTextChild(root, "TopBottomLocked", BooleanText(params.TopBottomLocked));
  // All four sides are known to Placement and params is a local copy, so no null node reaches
  // xmlAddChild, which hands each node to root.
  for (Direction side : {TOP, BOTTOM, LEFT, RIGHT}) xmlAddChild(root, GetGrommetPlacementNode(side, &params));
  // Each inset is stored twice, here and as the inset attribute of its side, both from the same
  // field.
  AddTextChild(root, "TopInset", LengthText(params.TopInset));
  AddTextChild(root, "BottomInset", LengthText(params.BottomInset));
  AddTextChild(root, "LeftInset", LengthText(params.LeftInset));
  AddTextChild(root, "RightInset", LengthText(params.RightInset));
  AddTextChild(root, "Size", LengthText(params.Size));
  AddColorChild(root, "Color", params.Color);
  AddTextChild(root, "Reverse", BooleanText(params.Reverse));
  return Dump(doc);
}

GrommetMarkParameters GrommetMarkParameters::FromXML(std::string text) {
  GrommetMarkParameters params;
  const xml::DocOwner stored = ParseStored(text);
  if (stored == nullptr) return params;
  xmlDocPtr doc = stored.get();
  // Must be the root name that GetXML gives to NewDocument. Under another root no path matches:
  // booleans read as false, while lengths and sides keep their defaults.
  const std::string root = "/GrommetParameters/";
  params.LeftRightLocked = ReadBoolean(doc, root + "LeftRightLocked");
  params.TopBottomLocked = ReadBoolean(doc, root + "TopBottomLocked");
  SetGrommetPlacementNode(xml::GetXMLNodePtr(doc, root + "Top"), &params, TOP);
  SetGrommetPlacementNode(xml::GetXMLNodePtr(doc, root + "Bottom"), &params, BOTTOM);
  SetGrommetPlacementNode(xml::GetXMLNodePtr(doc, root + "Left"), &params, LEFT);
  SetGrommetPlacementNode(xml::GetXMLNodePtr(doc, root + "Right"), &params, RIGHT);
  // The four insets must be read after the sides, because both write the same fields and the last
  // one wins. With inset 10 on Top and a TopInset of 12 the result is 12; without the TopInset
  // element it stays 10.
  ReadLength(doc, root + "TopInset", &params.TopInset);
  ReadLength(doc, root + "BottomInset", &params.BottomInset);
  ReadLength(doc, root + "LeftInset", &params.LeftInset);
  ReadLength(doc, root + "RightInset", &params.RightInset);
  ReadLength(doc, root + "Size", &params.Size);
  // A missing colour element reads as the plain default colour, not the record's CMYK black.
  params.Color = telvar_fl::Color::FromXMLNode(xml::GetXMLNodePtr(doc, root + "Color"));
  params.Reverse = ReadBoolean(doc, root + "Reverse");
  return params;
}

} // namespace telvar_fl
