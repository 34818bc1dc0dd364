// The counted text lives below the toolkit, in platform/text.h, so that
// the floors under the toolkit can use it; this name still finds it.
#pragma once
#include "platform/text.h"
