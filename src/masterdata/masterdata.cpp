#include "masterdata/masterdata.h"

#include "core/windowregistry.h"

void registerMasterdataWindows()
{
}
