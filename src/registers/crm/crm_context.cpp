/*
 * One CrmContext per run, reached through Crm() and reset by assignment.
 */
#include "registers/crm/crm_context.h"

namespace bedrivo::crm {

namespace {
CrmContext gContext;
}

CrmContext& Crm() { return gContext; }
void ResetCrmContext() { gContext = CrmContext(); }

}  // namespace bedrivo::crm
