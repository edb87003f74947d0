// The zone mode lists of the burglar-alarm scheme.
#pragma once

#include "codec/Model.h"

namespace zu10 {

void BAon(Model& m);
void BAoff(Model& m);
void TransitOn(Model& m);
void TransitOff(Model& m);
// The burglar-alarm reaction to zone k's newly selected mode: the last step of
// the zone mode handler.
void ZoneModeReaction(Model& m, int k);

}  // namespace zu10
