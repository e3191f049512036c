#pragma once
// The sales registers, top to bottom: the tables of lines and documents (orders, offers,
// purchase orders, invoices) with their pick lists, the descriptions of the order, invoice
// and package screens, and the one entry that installs the rules of this area (the rules
// and operations themselves are in line_rules.h, document_rules.h, insale.h, orders.h,
// invoices.h and the like). The screens are in sales/ui.
#include "shell/register_description.h"

namespace bedrivo::db {
class DatabaseModule;
}

namespace bedrivo::sales {

// ItemsQuery (the line query, rebuilt from its parts), OrderTable, POTable, OfferTable,
// InvoiceTable with their default filters, the pick lists OrderQS, OfferQS, PoQS,
// InvoiceQS, and the product consumption summary ProductCountQuery.
void AddSalesDatasets(db::DatabaseModule& dm);

// The record screens of orders ("Ordredata") and invoices ("Fakturadata"): dataset, window
// names, related-records codes, the remembered record.
shell::RegisterDescription OrderRegister();
shell::RegisterDescription InvoiceRegister();
// Their lists "Ordrer" and "Fakturaer": columns, colours, status filters (the ones made
// when chosen carry a placeholder condition the list replaces), search.
shell::RegisterDescription OrderListRegister();
shell::RegisterDescription InvoiceListRegister();
// The offer screens "Tilbudsdata" and "Tilbud", the purchase-order screens
// "Bestilling/Innkjøp" and "Innkjøp".
shell::RegisterDescription OfferRegister();
shell::RegisterDescription OfferListRegister();
shell::RegisterDescription PurchaseOrderRegister();
shell::RegisterDescription PurchaseOrderListRegister();
// The editable package grid "Pakkeliste".
shell::RegisterDescription PackageRegister();

// Installs every record rule of this area: the line query's, the package list's, the
// document tables' (numbering, defaults, deletion) and what the lines hold on orders.
void InstallSalesRules(db::DatabaseModule& dm);

}  // namespace bedrivo::sales
