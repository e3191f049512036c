/*
 * Holds the ordered register table and installs it on a data module in two passes: first every
 * register's datasets, then every register's rules.
 */
#include "registers/register_list.h"

#include "db/database_module.h"
#include "registers/calendar/calendar_register.h"
#include "registers/crm/crm_registers.h"
#include "registers/documents/document_register.h"
#include "registers/ledger/entries.h"
#include "registers/ledger/ledger_register.h"
#include "registers/planned/planned_registers.h"
#include "registers/products/product_registers.h"
#include "registers/products/product_rules.h"
#include "registers/projects/projects_register.h"
#include "registers/quality/quality_register.h"
#include "registers/sales/sales_register.h"
#include "registers/staff/staff_register.h"
#include "registers/time/time_register.h"
#include "registers/web/web_register.h"

namespace bedrivo::registers {

const std::vector<RegisterEntry>& Registers() {
  // Built once on the first call. The assets entry adds datasets only, and the quality entry's
  // InstallQualityRules also covers new equipment.
  static const std::vector<RegisterEntry> list = {
      {"staff", staff::AddStaffDatasets, staff::InstallStaffRules},
      {"crm", crm::AddCrmDatasets, crm::InstallCrmRules},
      {"calendar", timereg::AddCalendarDatasets, timereg::InstallTimeRules},
      {"products", products::AddProductDatasets, products::InstallProductRules},
      {"projects", projects::AddProjectDatasets, projects::InstallProjectRules},
      {"web", web::AddWebDatasets, web::InstallWebRules},
      {"documents", documents::AddDocumentDatasets, documents::InstallDocumentRules},
      {"assets", quality::AddAssetDatasets, nullptr},
      {"jobs", calendar::AddJobDatasets, calendar::InstallCalendarRules},
      {"ledger", ledger::AddLedgerDatasets, ledger::InstallLedgerRules},
      {"sales", sales::AddSalesDatasets, sales::InstallSalesRules},
      {"quality", quality::AddQualityDatasets, quality::InstallQualityRules},
  };
  return list;
}

void InstallRegisters(db::DatabaseModule& dm) {
  // A non-empty catalogue counts as installed, so a second call changes nothing.
  if (!dm.catalogue().isEmpty()) return;
  // All datasets exist before any rule is installed, so a rule can refer to another register's
  // dataset.
  for (const RegisterEntry& r : Registers()) r.addDatasets(dm);
  // Entries with a nullptr for rules are skipped.
  for (const RegisterEntry& r : Registers())
    if (r.installRules) r.installRules(dm);
}

}  // namespace bedrivo::registers
