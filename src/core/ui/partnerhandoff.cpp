/*
 * Defines two program-wide strings, both empty when the program starts.
 */
#include "core/ui/partnerhandoff.h"

QString curGhsSn, curKhSn;
