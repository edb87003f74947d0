// What a command came to: the type lives with the services that return it.
#pragma once

#include "services/CommandOutcome.h"
