// The finishing parameters of a run as the host's action knows them: the declaration of the
// action's 44 parameter keys, the writing of a run into a parameter value block, and the reading
// of a played-back block.
#pragma once

#include "TELVAR_FinishingParameters.h"
#include "sdk/Types.h"

namespace telvar_el {

class IllustratorFinishingParameters : public telvar_fl::FinishingParameters {
 public:
  IllustratorFinishingParameters();
  // Reads a block; keys it lacks take the value of an empty block, not the model's defaults.
  explicit IllustratorFinishingParameters(ActionParamValue* value);
  ~IllustratorFinishingParameters() override;

  // Declares the 44 keys, in order, each with its localised label followed by ": ".
  static void DefineActionParameters(ActionParamType* type);
  // Writes the carried members into a block.
  void LoadActionParameterBlock(ActionParamValue* value) const;

  void SetBleedParameters(telvar_fl::BleedParameters bleed);
  void SetGrommetMarkParameters(telvar_fl::GrommetMarkParameters grommet);
};

} // namespace telvar_el
