// The message store layout: one call record per pager call.
#pragma once

#include "codec/Model.h"

namespace zu10 {

void PackStore(Model& m);
void InterpretStore(Model& m);

}  // namespace zu10
