// The three reference screens of the start menu's keys 1, 2 and 3.
#pragma once
#include "help/help_page.h"

extern const HelpPage OperationListFirstPage;
extern const HelpPage OperationListSecondPage;
extern const HelpPage OperandListPage;
extern const HelpPage ErrorListPage;
