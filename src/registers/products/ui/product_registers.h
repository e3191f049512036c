#pragma once
// The product register and the product selections, as descriptions for the list and
// record screens.
#include "shell/register_description.h"

namespace bedrivo::products::ui {

// "Vareregister" (ProductListForm) and "Varedata" (ProductDataForm).
shell::RegisterDescription ProductRegister();
// "Varegrupper og utvalg" (ProductGroupListForm) and "Vareutvalgsdata" (ProductGroupDataForm).
shell::RegisterDescription ProductGroupRegister();

// Names of the record screens' field buttons.
inline constexpr const char* kGenerateEanButton = "Generer EAN-nummer";
inline constexpr const char* kPackageButton = "Pakkelinjer";
inline constexpr const char* kDrawingButton = "Velg tegningsfil";
inline constexpr const char* kFolderButton = "Velg mappe";
inline constexpr const char* kPictureButton = "Velg bildefil";
inline constexpr const char* kDocumentationButton = "Velg dokumentasjon";

}  // namespace bedrivo::products::ui
