// The core part's services as this part sends them: class methods that the
// family's core part adds to NSException and NSDictionary, declared once in
// the family's contract (quorvel_core.h). Without the core part the tested
// ones are skipped and the others raise the platform's unrecognized-selector
// exception.
#pragma once

#include "quorvel_core.h"
