// The list reference records are plain structures; their collection is a template in
// the header.
#include "core/model/list_refs.h"
