#pragma once
// The header of a sales document as record fields: the same list for every kind, with the
// captions, statuses, payment terms and the fields only some kinds have taken from the
// kind's descriptor. The record screen builds it; the document screen fills the lookups
// and connects the buttons by name.
#include "shell/register_description.h"

namespace bedrivo::sales::ui {

struct DocumentDescriptor;

// The panels: the header in two columns and, beside it, the extended panel.
QList<shell::FieldPanel> DocumentHeaderPanels();
QList<shell::RecordField> DocumentHeaderFields(const DocumentDescriptor& kind);

}  // namespace bedrivo::sales::ui
