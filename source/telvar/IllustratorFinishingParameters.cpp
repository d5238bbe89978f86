/*
 * Carries the bleed, mark, grommet and scale settings into the host's action parameter block and
 * back, and registers the keys, value types and labels that describe such a block. Two local
 * subclasses of the engine's parameter types do the work, and the public class at the end calls
 * them in turn and handles the scale itself. Every read first asks whether its key is present and
 * takes a fallback if it is not, so a partly filled block can still be read. The writers rely on
 * this: they leave out values that the chosen style or a switched-off side does not use.
 * Definition, writing and reading meet only through the key numbers.
 */
#include "IllustratorFinishingParameters.h"

#include <string>
#include <vector>

#include "AIException.h"
#include "EdgeloftSuites.h"
#include "Localization.h"

namespace {

// Each key's number is 0xAAAAAAAA plus its index.
enum ValueParameterKey : ActionParamKeyID {
  kBleedAddTop = 0xAAAAAAAA,
  kBleedAddBottom,
  kBleedAddLeft,
  kBleedAddRight,
  kBleedLeftOffset,
  kBleedBottomOffset,
  kBleedRightOffset,
  kBleedTopOffset,
  kFillBleed, // declared, never written or read
  kBleedFillStyle,
  // The four colour keys have to stay consecutive and in this order, since ReadColor and
  // WriteColor receive only the first and reach the others by adding 1, 2 and 3. The same holds
  // for the grommet colour keys below.
  kBleedFillColor0,
  kBleedFillColor1,
  kBleedFillColor2,
  kBleedFillColor3,
  kFoldMarks,
  kTrimMarks,
  kCornerMarks,
  kGrommetSize,
  kGrommetColor0,
  kGrommetColor1,
  kGrommetColor2,
  kGrommetColor3,
  kAddLeftGrommets,
  kGrommetLeftInset,
  kGrommetLeftSpacingStyle,
  kGrommetLeftSpacing,
  kGrommetLeftNumber,
  kAddBottomGrommets,
  kGrommetBottomInset,
  kGrommetBottomSpacingStyle,
  kGrommetBottomSpacing,
  kGrommetBottomNumber,
  kAddRightGrommets,
  kGrommetRightInset,
  kGrommetRightSpacingStyle,
  kGrommetRightSpacing,
  kGrommetRightNumber,
  kAddTopGrommets,
  kGrommetTopInset,
  kGrommetTopSpacingStyle,
  kGrommetTopSpacing,
  kGrommetTopNumber,
  kGrommetReverse,
  kScale
};
// 0xAAAAAAAA + 43 = 0xAAAAAAD5. A key added or removed above shifts the numbers after it, and a
// block written with the former numbering would then be read under the wrong keys; this check
// stops such a build. Two earlier keys that swap places keep the total and pass unnoticed. A key
// appended after kScale moves no number.
static_assert(kScale == 0xAAAAAAD5, "the scale is key 43");

// ---- the unit's own string table ----

std::string Localized(const std::string& key) {
  // Being local, the table is built at the first call rather than during static initialization,
  // and later calls share it.
  static telvar::locale::LazyStringTable strings("strings.xml"); // a missing file gives the key forms
  return strings.GetString(key);
}

// ---- typed host calls ----

void DefineParam(ActionParamType* type, ValueParameterKey key, const std::string& label,
                 ActionParamTypeID code) {
  TELVAR_AI_CALL(sAIActionManager->AIActionSetTypeKey(type, key, label.c_str(), code, 1));
}

// This wrapper and the next two fix the type code. It has to agree with the getter and setter used
// for the key: a key defined as real here is written by SetRealParam and read by GetRealParam.
void DefineBooleanParam(ActionParamType* type, ValueParameterKey key, const std::string& label) {
  DefineParam(type, key, label, actionTypeBool);
}

void DefineRealParam(ActionParamType* type, ValueParameterKey key, const std::string& label) {
  DefineParam(type, key, label, actionTypeReal);
}

void DefineIntegerParam(ActionParamType* type, ValueParameterKey key, const std::string& label) {
  DefineParam(type, key, label, actionTypeInteger);
}

// Asked apart from the value because a stored false or 0 is a valid setting: only a missing key
// may lead to the fallback.
bool IsParamPresent(ActionParamValue* value, ValueParameterKey key) {
  ASBoolean present = 0;
  TELVAR_AI_CALL(sAIActionManager->AIActionHasKey(value, key, &present));
  return present != 0;
}

bool GetBooleanParam(ActionParamValue* value, ValueParameterKey key, bool fallback) {
  if (!IsParamPresent(value, key)) return fallback;
  ASBoolean flag = 0;
  TELVAR_AI_CALL(sAIActionManager->AIActionGetBoolean(value, key, &flag));
  return flag != 0;
}

// The stored value is widened from AIReal, so it comes back with no more precision than the
// narrowing in SetRealParam left it.
double GetRealParam(ActionParamValue* value, ValueParameterKey key, double fallback) {
  if (!IsParamPresent(value, key)) return fallback;
  AIReal real = 0;
  TELVAR_AI_CALL(sAIActionManager->AIActionGetReal(value, key, &real));
  return static_cast<double>(real);
}

int GetIntegerParam(ActionParamValue* value, ValueParameterKey key, int fallback) {
  if (!IsParamPresent(value, key)) return fallback;
  int32_t integer = 0;
  TELVAR_AI_CALL(sAIActionManager->AIActionGetInteger(value, key, &integer));
  return integer;
}

void SetBooleanParam(ActionParamValue* value, ValueParameterKey key, bool flag) {
  TELVAR_AI_CALL(sAIActionManager->AIActionSetBoolean(value, key, flag ? 1 : 0));
}

void SetRealParam(ActionParamValue* value, ValueParameterKey key, double real) {
  TELVAR_AI_CALL(sAIActionManager->AIActionSetReal(value, key, static_cast<AIReal>(real)));
}

void SetIntegerParam(ActionParamValue* value, ValueParameterKey key, int integer) {
  TELVAR_AI_CALL(sAIActionManager->AIActionSetInteger(value, key, static_cast<int32_t>(integer)));
}

std::string Label(const char* stringKey) {
  return Localized(stringKey) + ": ";
}

// The colour of keys first..first+3: CMYK when the fourth is present, else RGB when the third is,
// else the fallback.
telvar_fl::Color ReadColor(ActionParamValue* value, ValueParameterKey first,
                           const telvar_fl::Color& fallback) {
  ValueParameterKey c0 = first;
  ValueParameterKey c1 = static_cast<ValueParameterKey>(first + 1);
  ValueParameterKey c2 = static_cast<ValueParameterKey>(first + 2);
  ValueParameterKey c3 = static_cast<ValueParameterKey>(first + 3);
  // The highest key is tested first because a CMYK colour has the third key as well. Tested the
  // other way round, {c, m, y, k} would come back as an RGB colour made of c, m and y.
  if (IsParamPresent(value, c3)) {
    // A lower component whose key is missing counts as 0: a block with only the fourth key,
    // holding 1, gives {0, 0, 0, 1}.
    double k = GetRealParam(value, c3, 0.0);
    double y = GetRealParam(value, c2, 0.0);
    double m = GetRealParam(value, c1, 0.0);
    double c = GetRealParam(value, c0, 0.0);
    return telvar_fl::Color(telvar_fl::Color::CMYK, {c, m, y, k});
  }
  if (IsParamPresent(value, c2)) {
    double b = GetRealParam(value, c2, 0.0);
    double g = GetRealParam(value, c1, 0.0);
    double r = GetRealParam(value, c0, 0.0);
    return telvar_fl::Color(telvar_fl::Color::RGB, {r, g, b});
  }
  // The first two keys alone do not make a colour, so they are ignored here.
  return fallback;
}

// Components 0..2 for a colour of more than 2 components, component 3 for more than 3; the space
// is not looked at.
void WriteColor(ActionParamValue* value, ValueParameterKey first, const telvar_fl::Color& color) {
  const std::vector<double>& c = color.components;
  // The number of keys written is the only trace of the colour space in the block: ReadColor takes
  // three components for RGB and four for CMYK.
  if (c.size() > 2) {
    SetRealParam(value, first, c[0]);
    SetRealParam(value, static_cast<ValueParameterKey>(first + 1), c[1]);
    SetRealParam(value, static_cast<ValueParameterKey>(first + 2), c[2]);
  }
  if (c.size() > 3) SetRealParam(value, static_cast<ValueParameterKey>(first + 3), c[3]);
}

// The keys of one grommet side, in block order.
struct SideKeys {
  ValueParameterKey add, inset, style, spacing, number;
  // The names are string table keys for the labels and serve only while the action type is
  // defined; reading and writing use the numeric keys above.
  const char* addName;
  const char* insetName;
  const char* styleName;
  const char* spacingName;
  const char* numberName;
};

// The index of a row is the side number that Placement and Inset take, so all three must keep the
// order left, bottom, right, top. A row moved here alone would store one side's settings under
// another side's keys.
const SideKeys kSides[4] = {
    {kAddLeftGrommets, kGrommetLeftInset, kGrommetLeftSpacingStyle, kGrommetLeftSpacing, kGrommetLeftNumber,
     "add_left_grommets", "grommet_left_inset", "grommet_left_spacing_style", "grommet_left_spacing",
     "grommet_left_number"},
    {kAddBottomGrommets, kGrommetBottomInset, kGrommetBottomSpacingStyle, kGrommetBottomSpacing,
     kGrommetBottomNumber, "add_bottom_grommets", "grommet_bottom_inset", "grommet_bottom_spacing_style",
     "grommet_bottom_spacing", "grommet_bottom_number"},
    {kAddRightGrommets, kGrommetRightInset, kGrommetRightSpacingStyle, kGrommetRightSpacing,
     kGrommetRightNumber, "add_right_grommets", "grommet_right_inset", "grommet_right_spacing_style",
     "grommet_right_spacing", "grommet_right_number"},
    {kAddTopGrommets, kGrommetTopInset, kGrommetTopSpacingStyle, kGrommetTopSpacing, kGrommetTopNumber,
     "add_top_grommets", "grommet_top_inset", "grommet_top_spacing_style", "grommet_top_spacing",
     "grommet_top_number"},
};

// Left, bottom, right, top: the order of the sides in the block.
telvar_fl::GrommetMarkParameters::GrommetPlacement& Placement(telvar_fl::GrommetMarkParameters& g, int side) {
  // The default branch stands for side 3, and a number outside 0 to 3 would also end there; the
  // loops that call this stay within the range.
  switch (side) {
    case 0:
      return g.Left;
    case 1:
      return g.Bottom;
    case 2:
      return g.Right;
    default:
      return g.Top;
  }
}

// The insets are members of the parameter set itself, not of a side's placement, hence a second
// lookup with the same side numbers.
double& Inset(telvar_fl::GrommetMarkParameters& g, int side) {
  switch (side) {
    case 0:
      return g.LeftInset;
    case 1:
      return g.BottomInset;
    case 2:
      return g.RightInset;
    default:
      return g.TopInset;
  }
}

// Adds access to the block but no data of its own, so assigning an object of this class to a plain
// BleedParameters loses nothing.
class IllustratorBleedParams : public telvar_fl::BleedParameters {
 public:
  IllustratorBleedParams() = default;
  // Wraps a copy of existing settings so that they can be written to a block.
  explicit IllustratorBleedParams(const telvar_fl::BleedParameters& base)
      : telvar_fl::BleedParameters(base) {}
  explicit IllustratorBleedParams(ActionParamValue* value) {
    AddTopBleed = GetBooleanParam(value, kBleedAddTop, false);
    AddBottomBleed = GetBooleanParam(value, kBleedAddBottom, false);
    AddLeftBleed = GetBooleanParam(value, kBleedAddLeft, false);
    AddRightBleed = GetBooleanParam(value, kBleedAddRight, false);
    LeftOffset = GetRealParam(value, kBleedLeftOffset, 0.0);
    BottomOffset = GetRealParam(value, kBleedBottomOffset, 0.0);
    RightOffset = GetRealParam(value, kBleedRightOffset, 0.0);
    TopOffset = GetRealParam(value, kBleedTopOffset, 0.0);
    // A block without a style counts as COLORED, and its colour keys are then looked up as well.
    FillStyle = GetIntegerParam(value, kBleedFillStyle, COLORED);
    // The fallback is the colour that the base constructor has already set. With any other style
    // that colour stays, even if the block holds colour keys.
    if (FillStyle == COLORED) FillColor = ReadColor(value, kBleedFillColor0, FillColor);
    AddFoldMarks = GetBooleanParam(value, kFoldMarks, false);
    AddTrimMarks = GetBooleanParam(value, kTrimMarks, false);
    AddCornerMarks = GetBooleanParam(value, kCornerMarks, false);
  }
  ~IllustratorBleedParams() override = default;

  static void DefineActionParameters(ActionParamType* type) {
    DefineBooleanParam(type, kBleedAddTop, Label("bleed_add_top"));
    DefineBooleanParam(type, kBleedAddBottom, Label("bleed_add_bottom"));
    DefineBooleanParam(type, kBleedAddLeft, Label("bleed_add_left"));
    DefineBooleanParam(type, kBleedAddRight, Label("bleed_add_right"));
    DefineRealParam(type, kBleedLeftOffset, Label("bleed_left_offset"));
    DefineRealParam(type, kBleedBottomOffset, Label("bleed_bottom_offset"));
    DefineRealParam(type, kBleedRightOffset, Label("bleed_right_offset"));
    DefineRealParam(type, kBleedTopOffset, Label("bleed_top_offset"));
    DefineBooleanParam(type, kFillBleed, Label("fill_bleed"));
    DefineIntegerParam(type, kBleedFillStyle, Label("bleed_fill_style"));
    DefineRealParam(type, kBleedFillColor0, Label("bleed_fill_color_0"));
    DefineRealParam(type, kBleedFillColor1, Label("bleed_fill_color_1"));
    DefineRealParam(type, kBleedFillColor2, Label("bleed_fill_color_2"));
    DefineRealParam(type, kBleedFillColor3, Label("bleed_fill_color_3"));
    DefineBooleanParam(type, kFoldMarks, Label("fold_marks"));
    DefineBooleanParam(type, kTrimMarks, Label("trim_marks"));
    DefineBooleanParam(type, kCornerMarks, Label("corner_marks"));
  }

  void LoadActionParameterBlock(ActionParamValue* value) const {
    SetBooleanParam(value, kBleedAddTop, AddTopBleed);
    SetBooleanParam(value, kBleedAddBottom, AddBottomBleed);
    SetBooleanParam(value, kBleedAddLeft, AddLeftBleed);
    SetBooleanParam(value, kBleedAddRight, AddRightBleed);
    SetRealParam(value, kBleedLeftOffset, LeftOffset);
    SetRealParam(value, kBleedBottomOffset, BottomOffset);
    SetRealParam(value, kBleedRightOffset, RightOffset);
    SetRealParam(value, kBleedTopOffset, TopOffset);
    SetIntegerParam(value, kBleedFillStyle, FillStyle);
    // Same condition as in the reading constructor: the colour goes into the block only for the
    // style that reads it back.
    if (FillStyle == COLORED) WriteColor(value, kBleedFillColor0, FillColor);
    SetBooleanParam(value, kFoldMarks, AddFoldMarks);
    SetBooleanParam(value, kTrimMarks, AddTrimMarks);
    SetBooleanParam(value, kCornerMarks, AddCornerMarks);
  }
};

// The grommet counterpart of the class above, again without data of its own. Its per-side settings
// go through kSides, so one loop body serves the four sides.
class IllustratorGrommetMarkParams : public telvar_fl::GrommetMarkParameters {
 public:
  IllustratorGrommetMarkParams() = default;
  explicit IllustratorGrommetMarkParams(const telvar_fl::GrommetMarkParameters& base)
      : telvar_fl::GrommetMarkParameters(base) {}
  explicit IllustratorGrommetMarkParams(ActionParamValue* value) {
    Size = GetRealParam(value, kGrommetSize, 0.0);
    // The colour is read whatever the other settings are; without the third and fourth keys it
    // keeps the base constructor's value.
    Color = ReadColor(value, kGrommetColor0, Color);
    // All five keys of a side are asked for, even when its flag is off. Those that the writer
    // skipped give the fallbacks: style SPACING, spacing 0 and number 0.
    for (int side = 0; side < 4; ++side) {
      const SideKeys& keys = kSides[side];
      GrommetPlacement& placement = Placement(*this, side);
      placement.add = GetBooleanParam(value, keys.add, false);
      placement.style = GetIntegerParam(value, keys.style, SPACING);
      placement.spacing = GetRealParam(value, keys.spacing, 0.0);
      // The 32-bit pattern passes unchanged, so a negative count reads as a huge one.
      placement.number = static_cast<std::uint32_t>(GetIntegerParam(value, keys.number, 0));
      Inset(*this, side) = GetRealParam(value, keys.inset, 0.0);
    }
    Reverse = GetBooleanParam(value, kGrommetReverse, false);
  }
  ~IllustratorGrommetMarkParams() override = default;

  static void DefineActionParameters(ActionParamType* type) {
    DefineRealParam(type, kGrommetSize, Label("grommet_size"));
    DefineRealParam(type, kGrommetColor0, Label("grommet_color_0"));
    DefineRealParam(type, kGrommetColor1, Label("grommet_color_1"));
    DefineRealParam(type, kGrommetColor2, Label("grommet_color_2"));
    DefineRealParam(type, kGrommetColor3, Label("grommet_color_3"));
    for (const SideKeys& keys : kSides) {
      DefineBooleanParam(type, keys.add, Label(keys.addName));
      DefineRealParam(type, keys.inset, Label(keys.insetName));
      DefineIntegerParam(type, keys.style, Label(keys.styleName));
      DefineRealParam(type, keys.spacing, Label(keys.spacingName));
      DefineIntegerParam(type, keys.number, Label(keys.numberName));
    }
    DefineBooleanParam(type, kGrommetReverse, Label("grommet_reverse"));
  }

  void LoadActionParameterBlock(ActionParamValue* value) const {
    // Placement and Inset take a non-const reference because the reading constructor assigns
    // through them. Here they are only read from, so the object does not change.
    IllustratorGrommetMarkParams& self = const_cast<IllustratorGrommetMarkParams&>(*this);
    SetRealParam(value, kGrommetSize, Size);
    WriteColor(value, kGrommetColor0, Color);
    // Written before the loop that can skip a side, so the inset is kept for a switched-off side
    // too.
    for (int side = 0; side < 4; ++side) SetRealParam(value, kSides[side].inset, Inset(self, side));
    for (int side = 0; side < 4; ++side) {
      const SideKeys& keys = kSides[side];
      const GrommetPlacement& placement = Placement(self, side);
      SetBooleanParam(value, keys.add, placement.add);
      // A switched-off side stores just its inset and this flag. A left side that is off, with
      // inset 36 and spacing 24, fills keys 23 and 22 and reads back with inset 36, style SPACING
      // and spacing 0.
      if (!placement.add) continue;
      SetIntegerParam(value, keys.style, placement.style);
      // The style decides which one of the two values is stored, and any style but SPACING stores
      // the number. A left side with style SPACING and spacing 144 fills key 25 and leaves key 26
      // out, so its number reads back as 0.
      if (placement.style != SPACING)
        SetIntegerParam(value, keys.number, static_cast<int>(placement.number));
      else
        SetRealParam(value, keys.spacing, placement.spacing);
    }
    SetBooleanParam(value, kGrommetReverse, Reverse);
  }
};

} // namespace

namespace telvar_el {

IllustratorFinishingParameters::IllustratorFinishingParameters() = default;

// The three parts use separate key ranges, 0 to 16, 17 to 42 and 43, so none of them depends on
// being read before another.
IllustratorFinishingParameters::IllustratorFinishingParameters(ActionParamValue* value) {
  bleed = IllustratorBleedParams(value);
  grommet = IllustratorGrommetMarkParams(value);
  // The fallback is 1, not the 0 used for offsets, sizes and insets: a missing factor must not
  // shrink everything to nothing.
  scale = GetRealParam(value, kScale, 1.0);
}

IllustratorFinishingParameters::~IllustratorFinishingParameters() = default;

// A new setting has to be added in three places that agree on key and type: here, in the reading
// constructor and in LoadActionParameterBlock.
void IllustratorFinishingParameters::DefineActionParameters(ActionParamType* type) {
  IllustratorBleedParams::DefineActionParameters(type);
  IllustratorGrommetMarkParams::DefineActionParameters(type);
  DefineRealParam(type, kScale, Label("scale"));
}

// Despite the "Load" in its name, this fills the block from the settings; the constructor above
// goes the other way. The wrappers are temporary copies, so the object itself stays as it is.
void IllustratorFinishingParameters::LoadActionParameterBlock(ActionParamValue* value) const {
  IllustratorBleedParams(bleed).LoadActionParameterBlock(value);
  IllustratorGrommetMarkParams(grommet).LoadActionParameterBlock(value);
  SetRealParam(value, kScale, scale);
}

// Replaces the whole set, not single fields. A block filled earlier does not follow the change
// until LoadActionParameterBlock runs on it again; the same goes for the grommet setter below.
void IllustratorFinishingParameters::SetBleedParameters(telvar_fl::BleedParameters bleedParameters) {
  bleed = bleedParameters;
}

void IllustratorFinishingParameters::SetGrommetMarkParameters(
    telvar_fl::GrommetMarkParameters grommetParameters) {
  grommet = grommetParameters;
}

} // namespace telvar_el
